#pragma once
// TKDMultiLineAddressLabel: the address block ("Database Mailing Address"
// tool): multi-line text composed from the current record (AddressBlock.h)
// by eleven stored switches. With field names shown it reads
// "[Address Label]"; a stored block carries no lines (ClearData). A field the
// address file lacks reads as empty, and printing says so once.
#include "layout/Kpmbasel.h"
#include "layout/ObjectDialogs.h"

namespace layout {

class TKDMultiLineAddressLabel : public TKMultiLineBaseLabel {
public:
    QByteArray className() const override { return "TKDMultiLineAddressLabel"; }
    const PropertyTable& properties() const override;

    const AddressSwitches& switches() const { return switches_; }
    void setSwitches(const AddressSwitches& switches) { switches_ = switches; }
    bool useName() const { return switches_.useName; }
    void setUseName(bool on) { switches_.useName = on; }
    bool useTitle() const { return switches_.useTitle; }
    void setUseTitle(bool on) { switches_.useTitle = on; }
    bool useCompany() const { return switches_.useCompany; }
    void setUseCompany(bool on) { switches_.useCompany = on; }
    bool useStreet() const { return switches_.useStreet; }
    void setUseStreet(bool on) { switches_.useStreet = on; }
    bool useStreet2() const { return switches_.useStreet2; }
    void setUseStreet2(bool on) { switches_.useStreet2 = on; }
    bool useCityState() const { return switches_.useCityState; }
    void setUseCityState(bool on) { switches_.useCityState = on; }
    bool useZip() const { return switches_.useZip; }
    void setUseZip(bool on) { switches_.useZip = on; }
    bool usePhone() const { return switches_.usePhone; }
    void setUsePhone(bool on) { switches_.usePhone = on; }
    bool useCountry() const { return switches_.useCountry; }
    void setUseCountry(bool on) { switches_.useCountry = on; }
    TZipFormatOptions zipOptions() const { return switches_.zipOptions; }
    void setZipOptions(TZipFormatOptions options) { switches_.zipOptions = options; }
    bool upperCase() const { return switches_.upperCase; }
    void setUpperCase(bool on) { switches_.upperCase = on; }

    void DisplayData() override;
    void ClearData() override { showItems({}); }
    // "Address Layout".
    void editLayout();

protected:
    void buildMenu(MenuItem& menu) override;

private:
    // Tells the user, once for the object's print run, of the fields the
    // block needs that the address file lacks.
    void tellMissingFields();

    AddressSwitches switches_;
    bool toldMissingFields_ = false;
};

}  // namespace layout
