// The warehouse choice: one button per warehouse in order, a fallback label for missing
// ones, and cancel.
#include "ui/components/pos/warehouse_picker_modal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace warehouse_picker_modal_test {

using namespace toolkit::dom;
using quillmark_ui::core::Uuid;
using namespace quillmark_ui::ui::components::pos::warehouse_picker_modal;

namespace {
// n becomes the last character of the text, so it must be a single digit from 0 to 9; 10 would
// make the id one character too long, and the result is dereferenced unchecked.
Uuid uuid(int n) {
    return *Uuid::parse("00000000-0000-4000-8000-00000000000" + std::to_string(n));
}
}  // namespace

TEST(WarehousePicker, ChoosesByPlaceWithAFallbackLabel) {
    auto doc = std::make_shared<MemoryDom>();
    set_backend(doc);
    std::vector<Uuid> chosen;
    int cancels = 0;
    {
        // The root lives in this inner block so that it is destroyed before stale_uses() is read
        // and the backend cleared. chosen and cancels are declared outside because the callbacks
        // hold references to them.
        auto root = mount([&] {
            // Three ids meet two names. Names are matched by position, so the third id has none
            // and is labelled by its place, counted from one: "Bodega 3".
            return WarehousePickerModal({{uuid(1), uuid(2), uuid(3)},
                                         {"Principal", "Sede <b>Norte</b>"},
                                         [&](Uuid id) { chosen.push_back(id); },
                                         [&] { ++cancels; }});
        });
        std::vector<std::string> labels;
        for (NodeId b : doc->find_all(doc->body(), "button")) labels.push_back(doc->text_content(b));
        EXPECT_EQ(labels,
                  (std::vector<std::string>{"Principal", "Sede <b>Norte</b>", "Bodega 3", "Cancelar"}));
        // The markup in the second name must stay plain text; an element b here would mean the
        // name was parsed as HTML.
        EXPECT_TRUE(doc->find_all(doc->body(), "b").empty());
        EXPECT_NE(doc->text_content(doc->body()).find("Selecciona bodega"), std::string::npos);

        doc->dispatch(doc->find_by_text(doc->body(), "button", "Bodega 3"), "click");
        // The picker reports a choice but does not close itself, so a second button still answers.
        doc->dispatch(doc->find_by_text(doc->body(), "button", "Principal"), "click");
        EXPECT_EQ(chosen, (std::vector<Uuid>{uuid(3), uuid(1)}));
        doc->dispatch(doc->find_by_text(doc->body(), "button", "Cancelar"), "click");
        EXPECT_EQ(cancels, 1);
    }
    EXPECT_EQ(doc->stale_uses(), 0u);
    set_backend(nullptr);
}

}  // namespace warehouse_picker_modal_test
