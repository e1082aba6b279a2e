#pragma once
// The runtime's system objects, runtime errors and the road from a signalled
// error into the application's system-error event.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <optional>

// The system object `error`: filled by the runtime for its own errors, or by a
// routine before it signals one. A null number or line is std::nullopt.
// Every route fills it whole (runtime::signalError(ErrorObject)), so that no
// field of an earlier error shows up in a later one.
struct ErrorObject
{
    // Whose number it is: the runtime's and the program's own numbers are
    // translated by the error handler; a database's code is not one of them.
    enum class Source { Runtime, Database };

    std::optional<int> Number;
    QString Text;
    QString WindowMenu;
    QString Object;
    QString ObjectEvent;
    std::optional<int> Line;
    Source source = Source::Runtime;
    // What the program knows of the cause beyond the runtime's number (the
    // table and the database's text, a template password that does not
    // match): the handler shows it after the translated text.
    QString Reason;

    void clear() { *this = ErrorObject{}; }
};

// The system object `message`: parameters of the message being handled and
// the default return value of events.
struct MessageObject
{
    int Number = 0;
    qint64 WordParm = 0;
    qint64 LongParm = 0;
    qint64 ReturnValue = 0;
    QString StringParm;
    double DoubleParm = 0.0;
    QPointer<QObject> PowerObjectParm;

    void clear() { *this = MessageObject{}; }
};

extern ErrorObject error;
extern MessageObject message;

// Runtime error numbers (1 to 42) raised by the stand-in runtime.
enum class RuntimeErrorCode : int {
    DivideByZero = 1,
    NullObjectReference = 2,
    ArrayBoundsExceeded = 3,
    EnumeratedValueOutOfRange = 4,
    NegativeValue = 5,
    InvalidDataWindowRowColumn = 6,
    ExternalFunctionError = 7,
    NullArrayReference = 8,
    MissingDllFunction = 9,
    StringLengthExceeded = 16,
    MissingReturnValue = 18,
    AnyConversion = 19,
    DatabaseCommand = 20,
    BadRuntimeFunction = 21,
    UnknownObjectType = 22,
    FunctionCallMismatch = 24,
    FloatOutOfRange = 25,
    FieldAssignment = 26,
};

// A runtime error as a C++ exception. It carries the error number and the place
// where it arose; the event boundary that catches it fills `error` and raises the
// application's system-error event, and the script that raised it is abandoned.
class RuntimeError : public std::exception
{
public:
    explicit RuntimeError(RuntimeErrorCode code, QString text = {}, QString object = {}, QString objectEvent = {},
                          QString windowMenu = {}, int line = 0);
    int number() const { return m_number; }
    const QString &text() const { return m_text; }
    const QString &object() const { return m_object; }
    const QString &objectEvent() const { return m_event; }
    const QString &windowMenu() const { return m_windowMenu; }
    int line() const { return m_line; }
    const QString &reason() const { return m_reason; }
    // The cause as the program knows it, kept through the error handler's
    // translation of the number (ErrorObject::Reason).
    RuntimeError &because(QString reason)
    {
        m_reason = std::move(reason);
        m_what += " (" + m_reason.toUtf8() + ')';
        return *this;
    }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_text, m_object, m_event, m_windowMenu, m_reason;
    int m_line;
    QByteArray m_what;
};

// Throws the runtime's null-object error when p is null. Used where the system
// relies on the runtime surviving a null reference.
template <typename T>
T *requireObject(T *p, const char *what = nullptr)
{
    if (!p)
        throw RuntimeError(RuntimeErrorCode::NullObjectReference, QString(),
                           what ? QString::fromUtf8(what) : QString());
    return p;
}

// Throws the array-bounds error unless 1 <= index <= count (the system's arrays
// count from 1).
void requireIndex(qint64 index, qint64 count, const char *what = nullptr);

namespace runtime {

// The application's system-error event. The application object installs it at
// start; tests install the same handler through the fixture.
using SystemErrorHandler = std::function<void()>;
void setSystemErrorHandler(SystemErrorHandler handler);

// SignalError: raises the system-error event at once, inside the call, with the
// number and text that `error` holds. Returns when the event has returned.
void signalError();
// Replaces the whole of `error` with e, then signals it.
void signalError(ErrorObject e);

// Fills `error` from a runtime error and raises the system-error event.
void reportRuntimeError(const RuntimeError &e);

// Any other C++ exception that reaches an event boundary (out of memory, a
// library's own error) is reported the same way with no error number and its
// own text, so that the program goes on instead of ending.
void reportOtherException(const std::exception &e, const QString &object);

// Runs f at an event boundary (timer, callback, posted call): a runtime error
// abandons f and is routed to the system-error event; f's caller goes on.
// Returns false when f was abandoned.
bool guarded(const std::function<void()> &f);

// The application object's standard properties that the program sets.
struct AppObject
{
    QString AppName;
    QString DWMessageTitle; // null until set
};
AppObject &app();

} // namespace runtime
