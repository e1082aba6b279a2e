/*
 * Holds the global error and message objects and routes failures into the system-error event. Each
 * RuntimeError or other std::exception is turned into a fresh ErrorObject and stored in error,
 * then the installed handler runs synchronously. guarded applies the same catch to a single call.
 * With no handler installed, the error is only logged.
 */
#include "platform/core/runtime.h"
#include "platform/core/logging.h"

ErrorObject error;
MessageObject message;

RuntimeError::RuntimeError(RuntimeErrorCode code, QString text, QString object, QString objectEvent, QString windowMenu,
                           int line)
    : m_number(static_cast<int>(code)),
      m_text(std::move(text)),
      m_object(std::move(object)),
      m_event(std::move(objectEvent)),
      m_windowMenu(std::move(windowMenu)),
      m_line(line)
{
    // The what() text is built once; because() appends the reason to it later.
    m_what = QStringLiteral("runtime error %1: %2 %3").arg(m_number).arg(m_object, m_text).toUtf8();
}

void requireIndex(qint64 index, qint64 count, const char *what)
{
    // Indices count from 1, so both 0 and count+1 fail; what becomes the error's Object field.
    if (index < 1 || index > count)
        throw RuntimeError(RuntimeErrorCode::ArrayBoundsExceeded, QString(),
                           what ? QString::fromUtf8(what) : QString());
}

namespace runtime {

namespace {
SystemErrorHandler &handlerSlot()
{
    static SystemErrorHandler h;
    return h;
}
} // namespace

void setSystemErrorHandler(SystemErrorHandler handler)
{
    handlerSlot() = std::move(handler);
}

void signalError()
{
    auto &h = handlerSlot();
    if (h) {
        h();
    } else {
        // A null number is logged as -1.
        qCWarning(lcCore) << "error signalled with no system-error handler:" << error.Number.value_or(-1) << error.Text;
    }
}

void signalError(ErrorObject e)
{
    error = std::move(e);
    signalError();
}

void reportRuntimeError(const RuntimeError &e)
{
    ErrorObject o;
    o.Number = e.number();
    o.Text = e.text();
    o.WindowMenu = e.windowMenu();
    o.Object = e.object();
    o.ObjectEvent = e.objectEvent();
    o.Line = e.line();
    o.Reason = e.reason();
    signalError(std::move(o));
}

void reportOtherException(const std::exception &e, const QString &object)
{
    ErrorObject o;
    // No Number is set and Source stays Runtime.
    o.Text = QString::fromLocal8Bit(e.what());
    o.Object = object;
    signalError(std::move(o));
}

// RuntimeError is caught before std::exception because it derives from it.
bool guarded(const std::function<void()> &f)
{
    try {
        f();
        return true;
    } catch (const RuntimeError &e) {
        reportRuntimeError(e);
    } catch (const std::exception &e) {
        reportOtherException(e, QString());
    }
    return false;
}

AppObject &app()
{
    static AppObject a;
    return a;
}

} // namespace runtime
