/*
 * Builds the tab that ties courts to cameras. Each row holds two lists, and a pick goes out at
 * once as a message with the row's index. Saving is a single button for the whole set, unlike on
 * the pages where each row has its own. `present` shows `App::mapping_edits` and offers the
 * snapshot's courts and cameras in every row.
 */
#include "ui/screens/page_parts.h"

namespace mavlix::ui {
namespace {

class MappingEditor final : public QWidget {
public:
    MappingEditor(RowIndex index, const Outbox& send)
        : court_{new PickList{row_id("mapping", index, "court"), "Court", send.edit<MappingCourtPicked>(index)}},
          camera_{new PickList{row_id("mapping", index, "camera"), "Camera", send.edit<MappingCameraPicked>(index)}} {
        setLayout(row(10, {{court_, 1}, {camera_, 1}, new Button{"Delete", send.press(MappingDeletePressed{index})}}));
    }

    void present(const link::TextPairs::value_type& mapping, const link::TextPairs& courts,
                 const link::TextPairs& cameras) {
        // A mapping is a bare pair, with the court's id first and the camera's hostname second.
        const auto& [court_id, hostname] = mapping;
        court_->present(courts, court_id);
        camera_->present(cameras, hostname, hostname);
    }

private:
    PickList* court_;
    PickList* camera_;
};

class StreamMapsPage final : public Screen {
public:
    explicit StreamMapsPage(const Outbox& send)
        : mappings_{new ListPanel<MappingEditor>{"No mappings yet. Add one for each court that has a camera.", send}} {
        auto* save = new Button{"Save Mapping", send.press(MappingsSavePressed{}), theme::save_button};
        setLayout(page("Stream Maps", {new Button{"+ Add mapping", send.press(MappingAddPressed{})}},
                       {mappings_, row(0, {spacer, save})}));
    }

    void present(const App& app) override {
        // Built anew on each call, so a camera that appears or goes is reflected the next time the
        // page is presented. The list ends with the call, so a row must not hold on to a reference
        // to it.
        link::TextPairs cameras;
        // The hostname serves as both id and label, since the mappings refer to cameras by it.
        for (const auto& camera : app.snapshot.cameras) cameras.emplace_back(camera.hostname, camera.hostname);
        mappings_->present(app.mapping_edits, app.snapshot.courts, cameras);
    }

private:
    ListPanel<MappingEditor>* mappings_;
};

}  // namespace

Screen* make_stream_maps_page(const Outbox& send) { return new StreamMapsPage{send}; }

}  // namespace mavlix::ui
