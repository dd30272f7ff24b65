#include "app/AboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include "app/AppIcon.h"
#include "platform/ui/DialogHelpers.h"

namespace app {

namespace {

// The system this copy was compiled for.
QString buildSystemName()
{
#if defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_FREEBSD)
    return QStringLiteral("FreeBSD");
#else
    return QSysInfo::kernelType();
#endif
}

QLabel* makeLine(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

QString aboutPlatformLine()
{
    return QString::number(sizeof(void*) * 8) + QStringLiteral("-bit version for ") + buildSystemName();
}

QString aboutVersionLine()
{
    return QStringLiteral("Version 2.2m");
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    createControls();
    layOutControls();
    platform::finishToolDialog(this);
}

void AboutBox::createControls()
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Quillpost"));

    IconLabel = new QLabel(this);
    IconLabel->setObjectName(QStringLiteral("IconLabel"));
    IconLabel->setPixmap(applicationIcon().pixmap(64, 64));
    IconLabel->setAlignment(Qt::AlignCenter);

    ProductLabel = makeLine(this, "ProductLabel", QStringLiteral("Quillpost"));
    QFont bigger = ProductLabel->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.6);
    bigger.setBold(true);
    ProductLabel->setFont(bigger);
    PlatformLabel = makeLine(this, "PlatformLabel", aboutPlatformLine());
    VersionLabel = makeLine(this, "VersionLabel", aboutVersionLine());

    OKButton = platform::makeButton(this, "OKButton", QStringLiteral("OK"), QStringLiteral("Click here to close this box"), true);
    connect(OKButton, &QPushButton::clicked, this, &AboutBox::accept);
}

void AboutBox::layOutControls()
{
    auto* button = new QHBoxLayout;
    button->addStretch();
    button->addWidget(OKButton);
    button->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 20, 32, 16);
    layout->addWidget(IconLabel);
    layout->addWidget(ProductLabel);
    layout->addSpacing(8);
    layout->addWidget(PlatformLabel);
    layout->addWidget(VersionLabel);
    layout->addSpacing(12);
    layout->addLayout(button);
}

void showAboutBox(QWidget* parent)
{
    AboutBox box(parent);
    box.exec();
}

}  // namespace app
