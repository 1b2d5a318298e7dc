#pragma once

#include "model/chain.h"
#include "model/ends.h"
#include "start/startstate.h"

#include <optional>

class QString;
class QWidget;

namespace soliton {


// The starts a dialog asks for (Simulation > Start from).
enum class StartKind { Breather, NormalMode, WavePacket, Thermal };

// The option's name of kind, as StartName spells it: "breather", ...
const char* StartKindName(StartKind kind);

// A dialog of its own asking the values of a start of kind for the row params
// builds with ends: a field for each value, pre-filled with a start that fits the row,
// and beside it the range the row allows. Numbers take the locale's decimal
// separator or a point. The start once the user presses OK on values the row
// takes (ParseStart, then CheckStart); nothing when they cancel. A refusal is
// shown in the dialog, which stays open with what was typed. A note that is
// not empty stands above the fields (the row on screen differs from params).
std::optional<StartState> AskStartWithDialog(QWidget* parent, StartKind kind, const ChainParams& params,
                                             const Ends& ends, const QString& note = QString());

// The start of kind from the texts of its fields, in the dialog's order,
// checked against the row params builds with ends: each text with separator or a point
// as its decimal separator. Throws std::invalid_argument saying what is
// wrong, as the dialog shows it.
StartState ReadStartTexts(StartKind kind, const std::vector<std::string>& texts, const ChainParams& params,
                          char separator, const Ends& ends = DefaultEnds);

} // namespace soliton
