/*
 * Compares chain state bit for bit and captures everything a window command can change, so a test
 * can take a Snapshot before and after a command and see what moved. The Identical overloads build
 * on each other: scalars by their ten value bytes, vectors element by element, a Soliton by its
 * listed quantities, vectors and flags, and the four stage arrays by position, velocity and
 * acceleration.
 */
#pragma once

#include "model/chain.h"
#include "model/front.h"
#include "form/imageview.h"
#include "model/extendedengine.h"
#include "model/step.h"
#include "form/chainform.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

namespace soliton {

// The same value to the last bit, sign of zero and NaN payload included: the
// ten bytes of the extended format, not its padding.
inline bool Identical(long double a, long double b)
{
    return std::memcmp(&a, &b, 10) == 0;
}

inline bool Identical(const std::vector<long double>& a, const std::vector<long double>& b)
{
    // Vectors of different length differ, and two empty vectors count as identical.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Identical(a[i], b[i]))
            return false;
    }
    return true;
}

inline bool Identical(const Soliton& a, const Soliton& b)
{
    // Pointers to members let one loop compare the thirteen long double quantities; a quantity
    // left out of this list is not compared.
    const long double Soliton::*const quantities[] = {
        &Soliton::ArmLength, &Soliton::CMPos, &Soliton::Inertia,     &Soliton::SpringK, &Soliton::Spacing,
        &Soliton::Mass,      &Soliton::Mu,    &Soliton::InnerRadius, &Soliton::Scale,   &Soliton::Dt,
        &Soliton::Time,      &Soliton::G,     &Soliton::MaxAngle,
    };
    for (const auto quantity : quantities) {
        if (!Identical(a.*quantity, b.*quantity))
            return false;
    }
    // N, Driving and UseMaxAngle are compared with their own ==, not bit for bit.
    return Identical(a.Phi, b.Phi) && Identical(a.Omega, b.Omega)
           && std::tie(a.N, a.Driving, a.UseMaxAngle) == std::tie(b.N, b.Driving, b.UseMaxAngle);
}

inline bool Identical(const std::array<Kr, 4>& a, const std::array<Kr, 4>& b)
{
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (!Identical(a[k].Pos, b[k].Pos) || !Identical(a[k].Vel, b[k].Vel) || !Identical(a[k].Acc, b[k].Acc))
            return false;
    }
    return true;
}

// Everything a command can change: the chain with its stage arrays and front,
// the picture, the readouts and the animation.
struct Snapshot {
    Soliton chain;
    std::array<Kr, 4> stages;
    std::int32_t front;
    QImage picture;
    QStringList captions;
    bool timerActive;
    QString startStopCaption;

    static Snapshot Of(const ChainForm& form)
    {
        // A dynamic_cast to a reference throws std::bad_cast when the form's chain is not an
        // ExtendedEngine.
        auto& chain = dynamic_cast<ExtendedEngine&>(form.Chain());
        // Members are filled in declaration order. copy() gives the snapshot its own image, and
        // the four readouts go in as time, energy, potential energy and spring energy.
        return {chain.Row(),
                chain.StageArrays(),
                chain.RowFront(),
                form.Image1->Picture().copy(),
                {form.LabelTime->text(), form.LabelEnergy->text(), form.LabelPotentialEnergy->text(),
                 form.LabelSpringEnergy->text()},
                form.Timer1->isActive(),
                form.Button2->text()};
    }
};

} // namespace soliton
