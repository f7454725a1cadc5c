/*
 * Lets a test check with one assertion that a button shows the right picture and is enabled to
 * match, with a failure message that names the button.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/Resources.h"
#include "ui/BitmapBtn.h"
#include "ui/SkinLayout.h"

enum class Shown { Normal, Disabled };

// The button shows the look's normal or disabled picture, and is enabled accordingly.
inline ::testing::AssertionResult HasLook(const CBitmapBtn& button, const ButtonLook& look, Shown shown) {
    const int id = shown == Shown::Normal ? look.normal : look.disabled;
    const Bitmap expected = LoadResourceBitmap(id);
    // Pixels are compared, not picture ids, so two ids with identical pixels pass alike. A button
    // wrong in both respects reports only its picture.
    if (button.CurrentBitmap().pixels != expected.pixels) {
        return ::testing::AssertionFailure()
               << "button " << button.text().toStdString() << " does not show picture " << id;
    }
    if (button.isEnabled() != (shown == Shown::Normal)) {
        return ::testing::AssertionFailure() << "button " << button.text().toStdString() << " is "
                                             << (button.isEnabled() ? "enabled" : "disabled");
    }
    return ::testing::AssertionSuccess();
}
