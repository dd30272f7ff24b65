// qpbatch import and export, run as the program they are, on real files.
#include <QProcess>

#include "TransferTestSupport.h"

namespace {

class QpbatchTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        table_.close();  // the tool opens the file itself
    }
    // exitCode stays -1 unless the process is run; both outputs are decoded from the local 8-bit
    // encoding.
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Runs the qpbatch built at QP_QPBATCH with the inherited environment plus QUILLPOST_HOME set
    // to the test folder. It waits up to 60 seconds, with a non-fatal failure on timeout, and
    // returns the exit code and both outputs.
    Run qpbatch(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLPOST_HOME"), dir_.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QP_QPBATCH), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }
    // The table is opened only to read the records and closed again, so it is not held open during
    // the next run of the tool.
    std::vector<TestRecord> fileRecords()
    {
        openTable();
        std::vector<TestRecord> all = records();
        table_.close();
        return all;
    }
};

// Columns are mapped by number, with a field name or a label on the left, or by header name. A row
// that is not imported goes to a rejects file named after the input, and the output reports it.
// Without --map, the header names are matched by themselves. The four records are the two numbered
// rows plus one row from each run on named.csv.
TEST_F(QpbatchTest, ImportsTextByColumnNumberOrNameAndSaysHowMany)
{
    const QString byNumber = write(QStringLiteral("plain.csv"), "Lee,Ann,Leeds\r\nKhan,\"Omar, Jr\",York\r\n");
    Run run = qpbatch({QStringLiteral("import"), QStringLiteral("--file"), path_, QStringLiteral("--csv"), byNumber,
                       QStringLiteral("--map"), QStringLiteral("LNAME=1"), QStringLiteral("--map"),
                       QStringLiteral("First Name=2")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Even with no rejects, the second line of output reports 0 records in a rejects file.
    EXPECT_EQ(run.out, QStringLiteral("Import complete. Imported 2 records.\n0 records went to a rejects file.\n"));

    const QString byName = write(QStringLiteral("named.csv"), "Surname,Town,Notes\r\nMüller,Köln,x\r\nWałęsa,Gdańsk,y\r\n");
    run = qpbatch({QStringLiteral("import"), QStringLiteral("--file"), path_, QStringLiteral("--csv"), byName,
                   QStringLiteral("--map"), QStringLiteral("CITY=Town"), QStringLiteral("--map"), QStringLiteral("LNAME=Surname")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Only one of the two named rows is imported.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Import complete. Imported 1 records.\n\n1 record was not imported")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(file(QStringLiteral("named-rejects.csv"))));

    // Without --map a first line of names is matched by name.
    run = qpbatch({QStringLiteral("import"), QStringLiteral("--file"), path_, QStringLiteral("--csv"), byName});
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<TestRecord> expected = {
        {{"LNAME", "Lee"}, {"FNAME", "Ann"}},          {{"LNAME", "Khan"}, {"FNAME", "Omar, Jr"}},
        {{"LNAME", "Müller"}, {"CITY", "Köln"}},      {{"LNAME", "Müller"}, {"CITY", "Köln"}, {"USER1", "x"}},
    };
    EXPECT_EQ(fileRecords(), expected);
}

// A filtered export copies the MA record with its memo. A second export to the same name without
// --overwrite is refused with exit 1. Importing the copy adds that record back as the third.
// Finally, importing from a link to the address file and exporting over its FPT companion are both
// refused.
TEST_F(QpbatchTest, ExportsAndImportsDbfFilesAndRefusesTheFileItself)
{
    // SetUp closed the table, so it is reopened to add records and closed again before the tool
    // runs.
    openTable();
    add({{{"LNAME", "Adams"}, {"STATE", "MA"}, {"MEMO", "memo text"}}, {{"LNAME", "Baker"}, {"STATE", "NY"}}});
    table_.close();
    const QString copy = file(QStringLiteral("COPY.DBF"));
    Run run = qpbatch({QStringLiteral("export"), QStringLiteral("--file"), path_, QStringLiteral("--dbf"), copy,
                       QStringLiteral("--query"), QStringLiteral("STATE=\"MA\"")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Copied 1 records to ") + copy + QStringLiteral("\n"));
    run = qpbatch({QStringLiteral("export"), QStringLiteral("--file"), path_, QStringLiteral("--dbf"), copy});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("already exists")));
    run = qpbatch({QStringLiteral("import"), QStringLiteral("--file"), path_, QStringLiteral("--dbf"), copy});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<TestRecord> all = fileRecords();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2], (TestRecord{{"LNAME", "Adams"}, {"STATE", "MA"}, {"MEMO", "memo text"}}));

    ASSERT_TRUE(QFile::link(path_, file(QStringLiteral("same.dbf"))));
    run = qpbatch({QStringLiteral("import"), QStringLiteral("--file"), path_, QStringLiteral("--dbf"),
                   file(QStringLiteral("same.dbf"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("qpbatch: Cannot import a file to itself\n"));
    run = qpbatch({QStringLiteral("export"), QStringLiteral("--file"), path_, QStringLiteral("--csv"),
                   file(QStringLiteral("ADD0001.FPT")), QStringLiteral("--overwrite")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("qpbatch: Cannot copy a file to itself!\n"));
}

// Exit code 2 marks misuse: no source, a file that needs --map, a wrong extension or an unknown
// command. Exit 1 marks a run that fails partway.
TEST_F(QpbatchTest, MisuseAndFailuresEndWithAClearMessage)
{
    Run run = qpbatch({QStringLiteral("import"), QStringLiteral("--file"), path_});
    EXPECT_EQ(run.exitCode, 2);
    run = qpbatch({QStringLiteral("import"), QStringLiteral("--file"), path_, QStringLiteral("--csv"),
                   write(QStringLiteral("x.csv"), "a,b\r\nc,d\r\n")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--map FIELD=COLUMN")));
    run = qpbatch({QStringLiteral("import"), QStringLiteral("--file"), path_, QStringLiteral("--csv"),
                   write(QStringLiteral("bad.csv"), QByteArray("a,b\r\nc,d\r\ne\0,f\r\n", 16)), QStringLiteral("--map"),
                   QStringLiteral("LNAME=1")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("after importing 2 records.\nLine 3: the line holds a NUL character")))
        << run.err.toStdString();
    run = qpbatch({QStringLiteral("export"), QStringLiteral("--file"), path_, QStringLiteral("--dbf"),
                   file(QStringLiteral("x.txt"))});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, QStringLiteral("qpbatch: Must have a .DBF extension\n"));
    run = qpbatch({QStringLiteral("frobnicate")});
    EXPECT_EQ(run.exitCode, 2);
}

}  // namespace
