#pragma once
// Letters made in code for the letters tests, address records as plain
// maps of field values, pages as plain lines, and qpbatch run as a program.
#include <QProcess>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <map>

#include "letters/LetterMerge.h"
#include "platform/print/PageItems.h"
#include "platform/richtext/RichTextDocument.h"

using Fields = std::map<QString, QString>;

inline letters::RecordValues valuesOf(const Fields& fields)
{
    return [fields](const char* name) {
        const auto found = fields.find(QLatin1String(name));
        return found == fields.end() ? QString() : found->second;
    };
}

// A letter of plain paragraphs in Times New Roman 12 on a new letter's page.
inline void makeLetter(platform::RichTextDocument& letter, const QStringList& paragraphs)
{
    letter.clear();
    letter.setPageLayout(platform::newLetterLayout());
    QTextCursor cursor(&letter.document());
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Times New Roman")});
    format.setFontPointSize(12);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), format);
        cursor.insertText(paragraphs[i], format);
    }
    letter.relayout();
}

// A letter whose second paragraph starts on page 2.
inline void makeTwoPageLetter(platform::RichTextDocument& letter)
{
    makeLetter(letter, {QStringLiteral("Dear [First],"), QStringLiteral("Page two for [Last].")});
    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(letter.document().lastBlock()).setBlockFormat(breakBefore);
    letter.relayout();
}

// A recorded page as lines of text, one per drawing, its place and its pen,
// brush, font or picture folded in: two pages are the same when their lines are.
inline QStringList pageLines(const platform::PageStream& stream)
{
    QStringList lines;
    const auto number = [](double value) { return QString::number(value, 'f', 5); };
    for (const platform::PageItem& item : platform::PageItems(stream, 0)) {
        QStringList line{QString::number(int(item.op)), number(item.x1), number(item.y1), number(item.x2), number(item.y2)};
        if (item.op == platform::PageOp::Text)
            line << item.text << item.font.name << number(item.font.size) << QString::number(item.font.bold)
                 << QString::number(item.font.italic) << item.font.color.name() << number(item.x) << number(item.y)
                 << number(item.width);
        else if (item.op == platform::PageOp::Bitmap)
            line << QString::number(qHashBits(item.image.constBits(), size_t(item.image.sizeInBytes())));
        else
            line << item.pen.color.name() << number(item.pen.width) << item.brush.color.name() << item.fill.name();
        lines.append(line.join(QLatin1Char('|')));
    }
    return lines;
}

#ifdef QP_QPBATCH
struct QpbatchRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs qpbatch with `arguments` in this process's environment (its program
// folder); its standard error goes to `errorFile` when one is given.
inline QpbatchRun runQpbatch(const QStringList& arguments, const QString& errorFile = QString())
{
    QProcess process;
    if (!errorFile.isEmpty())
        process.setStandardErrorFile(errorFile, QIODevice::Append);
    process.start(QStringLiteral(QP_QPBATCH), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}
#endif
