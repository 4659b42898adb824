// dialog: the frame of a dialog: the one place that fills the toolkit's DialogOptions (layer,
// backdrop, panel, accessible name, Escape), and the titled frame with its body and its footer
// of buttons. A dialog names its title, body and buttons; the look of the sheet is here.
#pragma once

#include <string>
#include <vector>

#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/layers.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::kit {

// DialogWidth: Medium for a message or a short choice; Large for a form; ExtraLarge for a
// form with a search list; Wide for a dialog the cashier works in (payments, fulfilment).
enum class DialogWidth { Medium, Large, ExtraLarge, Wide };

// DialogShape: Padded: the panel spaces its children (a heading, a body, a footer); Sections:
// an unpadded column whose heading bar, scrolling body and footer bar draw their own edges;
// FullScreen: Sections filling a phone's screen, from the medium width up a centred card.
enum class DialogShape { Padded, Sections, FullScreen };

// DialogReach: how tall the panel grows before its body scrolls (a share of the screen).
enum class DialogReach { Nearly, Most };

struct DialogProps {
    int layer = toolkit::dom::layers::dialog;
    std::string label = {};  // the panel's accessible name (none: its heading)
    DialogWidth width = DialogWidth::Medium;
    bool scrolls = false;  // a tall body scrolls inside the panel (Padded)
    DialogShape shape = DialogShape::Padded;
    DialogReach reach = DialogReach::Nearly;  // with `scrolls`, and for Sections
    toolkit::Fn<void()> on_escape = {};       // none: Escape does nothing
};
// dialog_options: the toolkit's options for a sheet (at the bottom on a phone, centred from
// the medium width up).
toolkit::dom::DialogOptions dialog_options(DialogProps props);

struct DialogFrameProps {
    DialogProps dialog;
    Text title;
    toolkit::Fn<toolkit::dom::Node()> body;
    toolkit::Fn<std::vector<toolkit::dom::Node>()> footer = {};  // the buttons, the main one last
};
// DialogFrame: a dialog mounted until the current owner goes (put it inside a `show`).
toolkit::dom::Node DialogFrame(DialogFrameProps props);

}  // namespace quillmark_ui::ui::kit
