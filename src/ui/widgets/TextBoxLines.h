#pragma once

class QPlainTextEdit;

namespace textbox {

// Makes `box` as high as `lines` lines of its text need, with its border, padding and document
// margins, so an empty or short text shows no scroll bar. Measured with the box's style applied.
void holdLines(QPlainTextEdit* box, int lines);

} // namespace textbox
