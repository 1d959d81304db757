#pragma once

#include "warehouse/StockSheetWindow.h"

// "库存调整": overwrites book quantities directly, without a bill or a count.
class TFrmStorChg : public StockSheetWindow {
    Q_OBJECT
public:
    explicit TFrmStorChg(QWidget* parent = nullptr);

public slots:
    void onFind() override;
    void onEdit() override;
    void onSave() override;

protected:
    ReportLayout& report() override;
};
