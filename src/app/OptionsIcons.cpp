/*
 * Defines the one shared set of pictures for the options dialog's buttons.
 */
#include "app/OptionsIcons.h"

OptionsIconPictures OptionsIcons;
