#pragma once
// LetterBatch: form letters without a window — what `qpbatch letters`
// does. The letter comes from LETTER.DBF (by its description) or from an
// RTF file; the records are those of an address file, every undeleted one or
// those of a saved filter (.FLT) or an xBase expression, in record order;
// the pages go to one PDF file, to one PDF file per record, or to a printer,
// through the same print run as the Print Letters window (LetterPrintRun).
//
// One PDF per record: each file is named from a field of the record (the
// full name when no field is given), made safe as a file name, and made
// unique with " (2)", " (3)"... so that two records never share a file and
// no file already in the folder is overwritten.
//
// A PDF gets the letter's own page size; a printer prints on the paper it
// is set to. Requires: a QGuiApplication exists.
#include <QSet>
#include <QString>
#include <QStringList>

namespace letters {

struct LetterBatchRequest {
    QString addressFile;
    QString letterDescription;  // a stored letter, or
    QString rtfFile;            // an RTF file
    QString filterFile;         // a saved filter, or
    QString query;              // an xBase expression; neither: every undeleted record
    int copies = 1;
    QString pdfFile;            // one PDF file, or
    QString pdfFolder;          // one PDF file per record in this folder,
    QString nameField;          //   named from this field, or
    QString printer;            // a printer
};

struct LetterBatchResult {
    bool ok = false;
    QString message;      // what went wrong, or what was made
    int records = 0;
    int pages = 0;
    QStringList files;    // the PDF files written
};

LetterBatchResult runLetterBatch(const LetterBatchRequest& request);

// The name of a record's PDF file in `folder`: `value` with the characters
// a file name cannot hold replaced by '_' ("letter" when nothing is left),
// then " (2)", " (3)"... until it is neither in `taken` nor a file in the
// folder; the name returned is added to `taken`.
QString perRecordPdfName(const QString& folder, const QString& value, QSet<QString>& taken);

}  // namespace letters
