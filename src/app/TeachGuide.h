#pragma once
#include <string>

#include <QGroupBox>

#include "game/Look.h"

class QPlainTextEdit;

// "What is still needed": the guide, shown beside the look being taught.
class TeachGuide : public QGroupBox {
public:
    explicit TeachGuide(QWidget* parent = nullptr);
    void Show(const Look& look);
    std::string Text() const;

private:
    QPlainTextEdit* text_;
};
