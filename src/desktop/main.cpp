#include "app.h"
#include "screencapture.h"
#include "window1.h"

int main(int argc, char **argv)
{
    using namespace Tintora;
    App::prepare();
    App app(argc, argv);
    Window1 window(ScreenCapture::create(), app.mainMenuBar());
    window.show();
    return app.exec();
}
