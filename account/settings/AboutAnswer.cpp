/*
 * Copies the three `About` members into whichever labels the caller passes; a null label is
 * skipped and a missing member shows as empty text.
 */
#include "account/settings/AboutAnswer.h"

namespace about {

void fill(const lumo::JsonValue& body, lumo::Label* version, lumo::Label* hotline, lumo::Label* website) {
  if (version) version->setText(body["current_version"].toText());
  if (hotline) hotline->setText(body["hotline"].toText());
  if (website) website->setText(body["website"].toText());
}

}  // namespace about
