#pragma once

#include "base/clock.h"

namespace mavlix::core {

constexpr Duration clip_length = 45'850ms;

/// How far a clip reaches past the press.
constexpr Duration clip_tail = 1500ms;

/// A stretch of recorded footage, by when it was captured.
struct FootageSpan {
    WallTime start;
    Duration length;

    WallTime end() const { return start + length; }

    bool operator==(const FootageSpan&) const = default;
};

/// A stretch of a media file, counted from the file's beginning.
struct FileRange {
    Duration start;
    Duration duration;

    Duration end() const { return start + duration; }

    bool operator==(const FileRange&) const = default;
};

/// Whether a file has an audio stream.
enum class AudioAnswer { HasNone, HasAudio, Unreadable };

}  // namespace mavlix::core
