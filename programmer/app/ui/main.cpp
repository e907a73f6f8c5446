#include "platform/qt/qt_services.h"
#include "platform/services.h"
#include "programmer/app/ui/form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("brennik");
    platform::installQtServices();
    platform::setMessageTitle("Brennik");

    brennik::TForm1 form;
    form.FormCreate();
    if (!form.Hidden) form.show();
    return app.exec();
}
