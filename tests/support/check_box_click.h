#pragma once
// A mouse click on a check box as a user ticks it: on its square. (The middle
// of a check box that is wider than its caption is empty space, where a
// click ticks nothing.) For tests that link Qt6::Test.

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace quon::testing {

inline void clickBox(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, square.center());
}

}  // namespace quon::testing
