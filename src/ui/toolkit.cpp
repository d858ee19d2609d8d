#include "ui/toolkit.h"

#include "base/guarded.h"
#include "ui/pictures/images.h"
#include "ui/theme/theme.h"

#include <QIcon>

#include <clocale>

namespace mavlix::ui {
namespace {

std::function<void(std::string_view)> failure_handler;

// A fatal message only advises to reinstall; the warning before it names the cause.
Guarded<QString> last_warning;

void on_message(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) last_warning.replace(message);
    if (type != QtFatalMsg && !message.startsWith("The X11 connection broke")) return;
    const auto cause = last_warning.copy();
    failure_handler((cause.isEmpty() ? message : cause).simplified().toStdString());
}

}  // namespace

std::unique_ptr<QApplication> start_toolkit(std::function<void(std::string_view)> on_failure) {
    failure_handler = std::move(on_failure);
    qInstallMessageHandler(on_message);
    limit_picture_sizes();

    // Qt keeps these for good, and is not to read our own command line.
    static char name[] = "mavlix";
    static char* arguments[]{name, nullptr};
    static int count = 1;
    auto application = std::make_unique<QApplication>(count, arguments);
    last_warning.replace({});

    // Qt has just adopted the user's locale, in which the C library may write a decimal comma.
    for (const int category : {LC_NUMERIC, LC_TIME}) std::setlocale(category, "C");

    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QPixmap::fromImage(program_icon()));
    theme::apply();
    return application;
}

}  // namespace mavlix::ui
