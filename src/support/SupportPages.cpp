/*
 * Opens the installed instructions for each request, once at the contact section.
 */
#include "support/ProgramPages.h"
#include "support/Support.h"

void RequestAFeature() { OpenPage(HelpPageUrl(QString::fromUtf8(ContactSection))); }

void HelpFile() { OpenPage(HelpPageUrl()); }

void Forum() { OpenPage(HelpPageUrl()); }
