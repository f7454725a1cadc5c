/*
 * Defines the signature with no element found; the parentheses repeat one character, where braces
 * would list two.
 */
#include "game/ScreenSignature.h"

const ScreenSignature BlankSignature(ScreenElementCount, ElementMissing);
