#pragma once
// TKIMbBarCode: the Intelligent Mail barcode of the current record
// ("Intelligent Mail Barcode" tool of the label and envelope designers). The
// 20-digit tracking code is made of the stored barcode identifier, service
// type identifier, mailer identifier and serial number; the routing code of
// the ZIP code in the field ZipCodeField (5 or 9 digits) and, after a ZIP+4,
// the delivery-point digits of the street line in AddressField. The serial
// number stored is the first piece's: it advances by one with each piece
// printed (AdvanceCounter) and starts again with each run (ResetCounter),
// wrapping to zero past its largest value.
//
// Encoded by libzint and drawn here (PostalBarcodes.h): on paper 65 filled
// bars in inches whatever the object's size; on the screen the record's
// bars fitted into the object. A record whose ZIP code makes no routing code
// prints nothing; settings that make no tracking code are told once per run
// and print nothing.
#include "layout/KGraphc.h"
#include "layout/PostalBarcodes.h"

namespace layout {

class TKIMbBarCode : public TKGraphicControl {
public:
    TKIMbBarCode();
    QByteArray className() const override { return "TKIMbBarCode"; }
    const PropertyTable& properties() const override;

    QString zipCodeField() const { return settings_.zipCodeField; }
    void setZipCodeField(const QString& name) { settings_.zipCodeField = name; }
    QString addressField() const { return settings_.addressField; }
    void setAddressField(const QString& name) { settings_.addressField = name; }
    QString barcodeIdentifier() const { return settings_.tracking.barcodeIdentifier; }
    void setBarcodeIdentifier(const QString& digits);
    QString serviceTypeIdentifier() const { return settings_.tracking.serviceType; }
    void setServiceTypeIdentifier(const QString& digits);
    QString mailerIdentifier() const { return settings_.tracking.mailerIdentifier; }
    void setMailerIdentifier(const QString& digits);
    QString serialNumber() const { return settings_.tracking.serialNumber; }
    // The first piece's serial number; resets the count.
    void setSerialNumber(const QString& digits);
    const ImbSettings& settings() const { return settings_; }
    void setSettings(const ImbSettings& settings);

    // The tracking code of the piece being printed, and the routing code of
    // the current record; empty when there is none.
    QByteArray trackingCode() const;
    QByteArray routingCode() const;
    // The 65 bars of the current piece, or the reason there are none.
    ImbBars bars() const;

    void DisplayData() override;
    void AdvanceCounter() override;
    void ResetCounter() override;
    void PrintObject(platform::ReportCanvas& canvas, double X, double Y) override;
    // The settings dialog of the popup menu.
    void editSettings();

protected:
    void paintContent(QPainter& painter) override;
    void buildMenu(MenuItem& menu) override;

private:
    ImbSettings settings_;
    qint64 serial_ = 0;  // of the piece being printed
    QString zipText_;
    QString addressText_;
    bool toldCannotPrint_ = false;
};

}  // namespace layout
