#pragma once

class QScrollArea;
class QWidget;

// A frameless area that scrolls `content` up and down only when the window is too low for it. It
// asks for its content's size, so a sheet or a tab opens as tall as its content needs; it never
// scrolls sideways, so the content is laid out at the area's width.
QScrollArea* fittingScrollArea(QWidget* content, QWidget* parent = nullptr);
