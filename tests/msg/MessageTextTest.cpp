/*
 * Checks the text form of a Message through string streams: what << writes, what >> takes back,
 * and how messageClass splits a type. Writing and reading are not symmetrical: << sets its own hex
 * format and leaves it on the stream, while >> follows whatever base the stream already has.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "msg/Message.h"

namespace {

// Pointer text differs between standard libraries, so the expected strings are built with the same
// library instead of being spelled out.
std::string pointerText(const void* p) {
    std::ostringstream out;
    out << p;
    return out.str();
}

TEST(MessageText, NullMessagePadsTypeToEightAndWritesNullPointer) {
    std::ostringstream out;
    out << NULL_MESSAGE;
    // Zero gets no 0X prefix even with the base shown, hence seven spaces and a 0.
    EXPECT_EQ(out.str(), "       0(0," + pointerText(nullptr) + ")");
}

TEST(MessageText, MoveWritesUpperCaseHexTypeDecimalParamAndSubject) {
    int being = 0;
    int map = 0;
    Message m{MSG_MOVE, 8, &map, &being};
    std::ostringstream out;
    out << m;
    // The context is not part of the text; only the subject pointer is.
    EXPECT_EQ(out.str(), "0X2010000(8," + pointerText(&being) + ")");
}

TEST(MessageText, ParamIsSignedDecimalEvenAfterHexType) {
    Message m{MSG_XCHAR, -300, nullptr, nullptr};
    std::ostringstream out;
    out << m;
    EXPECT_EQ(out.str().substr(0, 15), "0X1000000(-300,");
}

TEST(MessageText, StreamStaysInUpperCaseHexWithBaseAfterwards) {
    std::ostringstream out;
    out << NULL_MESSAGE;
    // Empties the text only; the format flags stay, and they are what is tested.
    out.str("");
    out << 255 << ' ' << 0xabcu;
    EXPECT_EQ(out.str(), "0XFF 0XABC");
}

TEST(MessageText, ReadTakesTypeAndParamInStreamBaseAndKeepsPointers) {
    int ctx = 0;
    int subj = 0;
    Message m{7, 7, &ctx, &subj};
    std::istringstream in("33619968 -4 99");
    in >> m;
    EXPECT_EQ(m.type, MSG_MOVE);
    EXPECT_EQ(m.param, -4);
    EXPECT_EQ(m.context, &ctx);
    EXPECT_EQ(m.subject, &subj);
    int rest = 0;
    in >> rest;
    EXPECT_EQ(rest, 99);  // exactly two numbers consumed
}

TEST(MessageText, ReadUsesTheStreamsCurrentBase) {
    Message m = NULL_MESSAGE;
    std::istringstream in("1000000 10");
    in >> std::hex >> m;
    EXPECT_EQ(m.type, MSG_XCHAR);
    EXPECT_EQ(m.param, 16);
}

TEST(MessageText, ReadDoesNotAcceptTheWrittenForm) {
    std::ostringstream out;
    out << Message{MSG_MOVE, 8, nullptr, nullptr};
    Message m = NULL_MESSAGE;
    // A decimal stream stops at the X after the leading 0, leaving no digits for the param.
    std::istringstream in(out.str());
    in >> m;
    EXPECT_TRUE(in.fail());
}

TEST(MessageClass, IsTheHighSixteenBits) {
    EXPECT_EQ(messageClass(MSG_MOVE), 0x0201u);
    EXPECT_EQ(messageClass(MSG_XCHAR), 0x0100u);
    EXPECT_EQ(messageClass(MSG_MOVE | 0xFFFFu), 0x0201u);
}

}  // namespace
