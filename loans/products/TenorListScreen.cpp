/*
 * Sends the product's TenorList request with its buz_type, stores the answer's tenors in Qiarray
 * and reloads the picker with them; chosenRow() checks Qinumber against that list.
 */
#include "loans/products/TenorListScreen.h"

#include "core/SSWaitView.h"
#include "loans/products/TenorPicker.h"

using namespace lumo;

TenorListScreen::TenorListScreen(const QString& buzType, QObject* parent)
    : BaseViewController(parent), m_buzType(buzType) {}

TenorListScreen::~TenorListScreen() = default;

void TenorListScreen::request_TenorList() {
  // The wait overlay is added before the request is sent.
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("TenorList"), &TenorListScreen::request_TenorList_Completed,
                       &TenorListScreen::request_TenorList_Error);
  r->addPostValue_forKey(m_buzType, QStringLiteral("buz_type"));
  r->startAsynchronous();
}

void TenorListScreen::request_TenorList_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  // The whole list is replaced, so a row chosen against an older, longer list reads as none
  // through chosenRow().
  Qiarray = env->body["tenors"].elements();
  if (SelectQiView) SelectQiView->reload(Qiarray);
}

void TenorListScreen::request_TenorList_Error(MyRequest*) { SSWaitView::removeWaitViewFrom(view()); }

int TenorListScreen::chosenRow() const { return TenorPicker::chosenRow(Qinumber, Qiarray.size()); }
