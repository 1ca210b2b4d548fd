#pragma once

class QComboBox;

// Makes `box` as wide as its longest choice, also for choices that arrive after it is shown; where
// its row leaves it less room, its tooltip carries the current choice whole.
void showChoicesWhole(QComboBox* box);
