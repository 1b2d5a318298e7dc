// Both windows side by side, to look at the analysis window following the
// row: analysis_preview [--start]. With --start the animation runs at once.

#include "analysiswindow/analysiswindow.h"
#include "form/chainform.h"

#include <QApplication>

#include <cstring>

using namespace soliton;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ChainForm form;
    form.show();
    AnalysisWindow* analysis = ShowAnalysisWindow(&form);
    analysis->move(form.x() + 40, form.y() + 40);
    if (argc > 1 && std::strcmp(argv[1], "--start") == 0)
        form.Button2Click();
    return QApplication::exec();
}
