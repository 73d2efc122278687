#pragma once
// Handing the settings to the device component and the one question every
// program asks it: the device's serial number.

#include <string>

#include "common/device/ibox.h"
#include "common/settings/cls_prop.h"

namespace quon {

// createTaxFiles, sendTaxFiles, webServer, QRServer, in this order.
void CopyTaxProperties(IBox& box, const clsProp& prop);

// CopyTaxProperties, then eRecord to nothing, then sFieldDelimiter.
void SetBoxProperties(IBox& box, const clsProp& prop);

// Field 3 of the reply to "a/" (suppress off), or "" when the reply has fewer
// than four fields. The error code is not looked at.
std::string BoxSerial(IBox& box, const std::string& port);

// A device reply split at "/", fields counted from 0.
std::string replyField(const std::string& reply, std::size_t index);

}  // namespace quon
