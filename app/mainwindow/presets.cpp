#include "mainwindow/presets.h"

#include "text/parameters.h"
#include "form/chainform.h"
#include "mainwindow/windowsetup.h"

#include <QAction>
#include <QMenu>

#include <cstddef>
#include <string_view>

namespace soliton {

namespace {

// One field's text in a preset.
struct Change {
    std::string_view Control;
    const char* Text;
};

// The window's starting texts with the changes made.
Setup Defaults(std::initializer_list<Change> changes, bool useMaxAngle)
{
    Setup setup;
    for (std::size_t i = 0; i < ParameterFields.size(); ++i) {
        setup.Texts[i] = ParameterFields[i].DefaultText;
        for (const Change& change : changes) {
            if (change.Control == ParameterFields[i].Control)
                setup.Texts[i] = change.Text;
        }
    }
    setup.UseMaxAngle = useMaxAngle;
    return setup;
}

} // namespace

const std::array<Preset, 4>& Presets()
{
    // The friction of 0.05 brings the kink to rest at pendulum 17 of 40 within
    // 11 s (kinetic energy below 1e-9 J); the 40 pendulums fit the image at
    // the starting scale. The long row's last pendulum, 299 spacings from the
    // first, stands at 20 + 299 * 0.047 * 60 = 863 pixels, inside the 900.
    static const std::array<Preset, 4> presets = {{
        {"&Kink (the starting setup)", "The first pendulum turned once round sends a kink down 22 pendulums",
         Defaults({}, false)},
        {"&Pulse from a quarter turn (max-angle mode)",
         "A quarter turn of the first pendulum: a pulse that spreads out as waves, no kink",
         Defaults({{"EditAngle", "1.57"}}, true)},
        {"Kink &stopped by axle friction", "Friction 0.05 brings the kink to rest part-way down 40 pendulums",
         Defaults({{"EditPocet", "40"}, {"EditF", "0.05"}}, false)},
        {"&Long row of 300 pendulums", "A kink running down 300 pendulums, drawn whole at 60 px to the metre",
         Defaults({{"EditPocet", "300"}, {"EditView", "60"}}, false)},
    }};
    return presets;
}

void ApplyPreset(ChainForm& form, const Preset& preset)
{
    ShowSetup(form, preset.Values);
    form.Button1Click();
}

void FillPresetsMenu(QMenu& menu, ChainForm& form)
{
    for (const Preset& preset : Presets()) {
        QAction* action = menu.addAction(QString::fromUtf8(preset.Name));
        action->setToolTip(QString::fromUtf8(preset.Tip));
        action->setStatusTip(action->toolTip());
        QObject::connect(action, &QAction::triggered, &form, [&form, &preset] { ApplyPreset(form, preset); });
    }
}

} // namespace soliton
