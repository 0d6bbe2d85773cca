// GoogleTest glue for the scripted message-box answerer: an unexpected box, or an expected box
// that never came, fails the current test with the box's text. Include only from tests.
//
//   wv::testing::ExpectedMessageBoxes boxes;
//   boxes.Expect("波形収録が完了しました。\n\n収録波形を保存しますか？", IDNO);
//   ... code that asks ...
#pragma once

#include <gtest/gtest.h>

#include "platform/base/msgbox.h"

namespace wv::testing {

class ExpectedMessageBoxes : public wv::ScriptedMessageBoxes {
 public:
  ExpectedMessageBoxes() : wv::ScriptedMessageBoxes([](const std::string& message) { ADD_FAILURE() << message; }) {}
};

}  // namespace wv::testing
