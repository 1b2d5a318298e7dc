#pragma once

#include "model/chain.h"
#include "playcommands/kinkentry.h"

#include <optional>

class QString;
class QWidget;

namespace soliton {


// Simulation > Insert kink… and Insert antikink…: a small modal dialog asking
// the position along the row (m) and the speed (m/s) of the kink to place,
// pre-filled with SuggestedKink and showing beside each field the range the
// row params builds allows. The texts as typed, with the locale's decimal
// separator, once the user presses OK on texts that ReadKinkPlacement takes;
// nothing when they cancel. A text it refuses is shown in the dialog, which
// stays open with what was typed. A note that is not empty stands above the
// fields (the fields typed differ from the row the kink goes into).
std::optional<KinkTexts> AskKinkWithDialog(QWidget* parent, Twist kind, const ChainParams& params,
                                           const Ends& ends = DefaultEnds, const QString& note = QString());

} // namespace soliton
