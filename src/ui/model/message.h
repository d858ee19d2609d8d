/*
 * Defines the inputs of the window as small structs in two levels of variants. App::update visits
 * the outer one to choose the handle overload for a group, and dispatch visits the inner one to
 * choose the case. A new struct therefore goes into its group's variant and needs a case in that
 * group's handler, or the visit does not compile. Messages also come from effects, such as a
 * delayed search or a chosen file, and not just from controls.
 */
#pragma once

#include "link/snapshot.h"

#include <cstddef>
#include <string>
#include <variant>

// Every input of the window, named after the control and what happened to it, and grouped by who handles it.
namespace mavlix::ui {

using link::CourtPort;

/// A row's position in its list, from 0.
using RowIndex = std::size_t;

// Also tells reload_editor which editor to fill. Without a club, App::offers leaves only Club and
// Settings.
enum class Tab { Streams, Club, Courts, Sponsors, Cameras, StreamMaps, Settings };

// Which part of a camera's row the text of a CameraFieldEdited belongs to.
enum class CameraField { Host, Port, User, Pass };

// clang-format off
struct Tick {};
struct TabSelected { Tab tab; };
struct CloseRequested {};
struct SystemInfoReceived { std::string backend; std::string adapter; };
// Follows a PromptMoveToApplications, which names the two choices.
struct MovePromptAnswered { std::string answer; };
struct QuitPressed {};
using WindowMessage = std::variant<Tick, TabSelected, CloseRequested, SystemInfoReceived, MovePromptAnswered,
                                   QuitPressed>;

// Carries the whole text of the field, not just the change, so the handler can simply store it.
struct SignInEmailEdited { std::string text; };
struct SignInPasswordEdited { std::string text; };
// Submitting the form hides the password again.
struct PasswordVisibilityToggled {};
// Kept as typed; parse_courts_count reads it when the form is checked and when it is sent.
struct SignUpCourtsEdited { std::string text; };
struct AuthModeToggled {};
// Ignored while App::can_submit_auth is false, so it may come from a form that is half filled in.
struct AuthSubmitted {};
// Uses the email typed in the sign-in form.
struct ForgotPasswordPressed {};
// Only raises the question; nothing is sent until SignOutAnswered confirms it.
struct SignOutPressed {};
struct SignOutAnswered { bool confirmed; };
using AccountMessage = std::variant<SignInEmailEdited, SignInPasswordEdited, PasswordVisibilityToggled,
                                    SignUpCourtsEdited, AuthModeToggled, AuthSubmitted, ForgotPasswordPressed,
                                    SignOutPressed, SignOutAnswered>;

// The court is named by its port, the key of its preview too, and not by a position in a list.
struct SaveClipPressed { CourtPort port; };
struct RefreshStreamsPressed {};
struct ButtonLogToggled {};
struct StopLivePressed { CourtPort port; };
struct WatchLinkPressed { CourtPort port; };
struct ProtocolPicked { std::string text; };
struct PrivacyPicked { std::string text; };
struct PreviewModePicked { std::string text; };
using StreamsMessage = std::variant<SaveClipPressed, RefreshStreamsPressed, ButtonLogToggled, StopLivePressed,
                                    WatchLinkPressed, ProtocolPicked, PrivacyPicked, PreviewModePicked>;

struct GoLivePressed { CourtPort port; };
// The form starts at 90 minutes.
struct GoLiveDurationPicked { std::uint64_t minutes; };
struct GoLiveTournamentEdited { std::string text; };
struct GoLiveDescriptionEdited { std::string text; };
struct GoLiveScoreboardToggled { bool checked; };
struct GoLiveSportPicked { std::string sport; };
struct GoLiveStartPressed {};
struct GoLiveCancelPressed {};
using GoLiveMessage = std::variant<GoLivePressed, GoLiveDurationPicked, GoLiveTournamentEdited, GoLiveDescriptionEdited,
                                   GoLiveScoreboardToggled, GoLiveSportPicked, GoLiveStartPressed, GoLiveCancelPressed>;

struct ScoreboardQrPressed { CourtPort port; };
struct QrClosePressed {};
struct QrCopyLinkPressed {};
struct QrOpenLinkPressed {};
using QrMessage = std::variant<ScoreboardQrPressed, QrClosePressed, QrCopyLinkPressed, QrOpenLinkPressed>;

struct ClubNameEdited { std::string text; };
struct ClubAddressEdited { std::string text; };
// Sent by the app to itself after a pause in the typing. The count is that of the edit which
// scheduled it, and a later edit makes it stale.
struct AddressSearchDue { std::uint64_t edit_count; };
// Ends the search session: the handler sends the session's id along with the place and clears it.
struct AddressSuggestionPicked { std::string place_id; };
// Leads to ClubLogoPicked, or to nothing when the operator cancels.
struct ClubLogoChoosePressed {};
// The path is only noted in the edit, and goes out with ClubSavePressed.
struct ClubLogoPicked { std::string path; };
struct ClubSavePressed {};
using ClubMessage = std::variant<ClubNameEdited, ClubAddressEdited, AddressSearchDue, AddressSuggestionPicked,
                                 ClubLogoChoosePressed, ClubLogoPicked, ClubSavePressed>;

struct CourtAddPressed {};
// The member must be called row, since names_missing_row looks for that name. The list may have
// shrunk since the control was drawn, so the position has to be checked before use.
struct CourtNameEdited { RowIndex row; std::string text; };
struct CourtButtonEdited { RowIndex row; std::string text; };
struct CourtSavePressed { RowIndex row; };
struct CourtDeletePressed { RowIndex row; };
using CourtsMessage = std::variant<CourtAddPressed, CourtNameEdited, CourtButtonEdited, CourtSavePressed,
                                   CourtDeletePressed>;

struct SponsorAddPressed {};
struct SponsorNameEdited { RowIndex row; std::string text; };
struct SponsorCourtPicked { RowIndex row; std::string court_id; };
struct SponsorImageChoosePressed { RowIndex row; };
// Rows may move while the file chooser is open, so the position alone could mean another sponsor
// by now. The revision, compared with App::sponsor_rows_revision, shows whether it still holds.
struct SponsorImagePicked { RowIndex row; std::uint64_t rows_revision; std::string path; };
struct SponsorSavePressed { RowIndex row; };
struct SponsorDeletePressed { RowIndex row; };
using SponsorsMessage = std::variant<SponsorAddPressed, SponsorNameEdited, SponsorCourtPicked,
                                     SponsorImageChoosePressed, SponsorImagePicked, SponsorSavePressed,
                                     SponsorDeletePressed>;

struct CamerasRefreshPressed {};
struct CameraAddPressed {};
struct CameraFieldEdited { RowIndex row; CameraField field; std::string text; };
struct CamerasSavePressed {};
using CamerasMessage = std::variant<CamerasRefreshPressed, CameraAddPressed, CameraFieldEdited, CamerasSavePressed>;

struct MappingAddPressed {};
struct MappingDeletePressed { RowIndex row; };
struct MappingCourtPicked { RowIndex row; std::string court_id; };
struct MappingCameraPicked { RowIndex row; std::string hostname; };
struct MappingsSavePressed {};
using MappingsMessage = std::variant<MappingAddPressed, MappingDeletePressed, MappingCourtPicked, MappingCameraPicked,
                                     MappingsSavePressed>;
// clang-format on

using Message = std::variant<WindowMessage, AccountMessage, StreamsMessage, GoLiveMessage, QrMessage, ClubMessage,
                             CourtsMessage, SponsorsMessage, CamerasMessage, MappingsMessage>;

}  // namespace mavlix::ui
