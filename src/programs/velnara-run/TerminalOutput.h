#pragma once

#include "app/MemoryView.h"

// What the terminal runner prints of the view: the log (in colour on a
// terminal), the page, the progress labels and the step icons.
void printState(const MemoryView& view, bool ansi);

// A message box, on standard error as "[caption] text".
void printMessage(const MemoryView::Box& box);
