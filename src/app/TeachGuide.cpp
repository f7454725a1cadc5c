/*
 * Wraps a read-only text box in a titled group and fills it with the guide text worked out from a
 * look.
 */
#include "app/TeachGuide.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/cycle/LookGuideText.h"

TeachGuide::TeachGuide(QWidget* parent) : QGroupBox(QStringLiteral("What is still needed"), parent) {
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setAccessibleName(QStringLiteral("What is still needed"));
    text_->setReadOnly(true);
    text_->setObjectName(QStringLiteral("guide"));
    // Five lines of the current font is the least height a tight layout may leave the box.
    text_->setMinimumHeight(5 * text_->fontMetrics().lineSpacing());
    layout->addWidget(text_);
}

void TeachGuide::Show(const Look& look) { text_->setPlainText(QString::fromStdString(LookGuideText(look))); }

std::string TeachGuide::Text() const { return text_->toPlainText().toStdString(); }
