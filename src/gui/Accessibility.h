#pragma once

#include <QString>

#include "platform/View.h"

class QLabel;
class QWidget;

// What assistive technology (screen readers, voice control, the system's
// accessibility tools) reads of the window: a French name and, where it
// helps, a description on each control and meaningful picture, given by
// object name once the window is built. Nothing here changes what is drawn.

// Lets Qt build the program's own accessible interfaces: a clickable picture
// is a button and a clickable text a link, both pressable by assistive
// technology; a step picture stays a picture even while blank. Call it once
// the application object exists and before any widget is made (an interface
// Qt made already stays as it is).
void installAccessibleInterfaces();

// The dynamic property that marks a label as a picture slot for
// installAccessibleInterfaces.
inline constexpr char kPictureSlotProperty[] = "velnaraPictureSlot";

// Names and describes the window's controls and pictures, the step pictures
// in the state they show.
void describeForAssistiveTechnology(QWidget& window);

// The words for the state a step picture shows.
QString stepStateWords(View::Icon icon);

// Names a step picture after its row's caption and the state it now shows;
// a cleared picture keeps its name until the next state is drawn. Qt tells
// assistive technology when the name changes.
void describeStepState(QLabel& picture, View::Icon icon);
