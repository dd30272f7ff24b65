#pragma once
// The commands of qpbatch, one row each: a command is its name, its usage
// line and the function that runs it. A new command (labels, letters) is one
// more row in kBatchCommands and one more function.
#include <QStringList>

#include <span>

namespace qpbatch {

// Exit statuses.
constexpr int kSuccess = 0;
constexpr int kFailed = 1;      // the work failed (its message on stderr)
constexpr int kMisuse = 2;      // bad arguments (the usage on stderr)
constexpr int kCancelled = 3;   // stopped by Ctrl+C; what was done stays

struct BatchCommand {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& arguments);
};

std::span<const BatchCommand> batchCommands();

int importCommand(const QStringList& arguments);
int exportCommand(const QStringList& arguments);
int zipCountCommand(const QStringList& arguments);
int lettersCommand(const QStringList& arguments);
int labelsCommand(const QStringList& arguments);

// Argument reading shared by the commands.
class Arguments {
public:
    explicit Arguments(const QStringList& arguments) : arguments_(arguments) {}
    // The value after `option`, if the option is given (the last one wins).
    std::optional<QString> value(const QString& option) const;
    // Every value after each occurrence of `option`.
    QStringList values(const QString& option) const;
    bool flag(const QString& option) const { return arguments_.contains(option); }
    // The first argument that is no known option or option value, if any.
    std::optional<QString> unknown(const QStringList& valueOptions, const QStringList& flags) const;

private:
    QStringList arguments_;
};

// Progress on a terminal ("Importing records 45%"), and Ctrl+C as a cancel.
void showProgress(const QString& stage, int percent);
void endProgress();
void catchInterrupt();
bool interrupted();
void printError(const QString& text);
void printLine(const QString& text);

}  // namespace qpbatch
