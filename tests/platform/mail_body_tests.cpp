#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/encoding/mail_body.h"
#include "platform/files/io_error.h"
#include "support/encodings.h"

namespace {

TEST(MailBody, WhatStartsLikeAnEmail) {
  const struct {
    std::string text;
    bool mail;
  } cases[] = {
      {"From: a@b\nSubject: turn 5\n\nbody\n", true},
      {"From: a@b\r\nSubject: turn 5\r\n\r\nbody\r\n", true},
      {"RECEIVED: from x\n\tby y\nmessage-id: <1@b>\n\n", true},
      {"From a@b Sat Jan  6 12:00:00 2001\nFrom: a@b\n\nbody\n", true},  // mbox
      {"X-Spam: no\nDate: Sat, 6 Jan 2001\n\nbody", true},
      // A Galaxy report, and things that only look a little like headers.
      {"         Race Report for Galaxy PLUS Game Turn 3\n\nSize: 100\n", false},
      {"Note: read this\nAuthor: me\n\nbody\n", false},  // no field every mail has
      {"Subject: turn 5\nbody without an empty line\n", false},
      {"Subject: turn 5\n", false},  // no body
      {" folded: first\nFrom: a\n\n", false},
      {"From : a@b\n\nbody", false},  // a blank in the name
      {"\nFrom: a@b\n\n", false},
      {"", false},
      {"From a@b Sat Jan  6 12:00:00 2001", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeMail(c.text), c.mail) << c.text;
}

TEST(MailBody, BodiesAndTheirCharsets) {
  const std::string report = "Race Report for Galaxy PLUS Game Turn 3\n  1 2.00 = 3.00\n";
  const std::string koi8 = Encoded("Ящеры Земля\n", "KOI8-R");
  const struct {
    const char* what;
    std::string mail;
    std::string body;
    std::string charset;
  } cases[] = {
      {"a plain body", "From: a\nSubject: s\n\n" + report, report, ""},
      {"8 bit with a charset", "From: a\nContent-Type: text/plain; charset=koi8-r\n\n" + koi8, koi8,
       "koi8-r"},
      {"a \";\" inside a comment in the type is no parameter's start",
       "From: a\nContent-Type: text/p(lain; charset=\"koi8-r)x\n\n" + koi8, koi8, ""},
      {"a comment between the type and its parameters",
       "From: a\nContent-Type: text/plain (c; d) ; charset=koi8-r\n\n" + koi8, koi8, "koi8-r"},
      {"quoted-printable: soft breaks joined, =3D, =XX",
       "From: a\nContent-Transfer-Encoding: quoted-printable\n\nRace Report for Galaxy PLUS "
       "G=\r\name "
       "Turn 3\n  1 2.00 =3D 3.00=\n\n=F1=DD\n",
       "Race Report for Galaxy PLUS Game Turn 3\n  1 2.00 = 3.00\n\xF1\xDD\n", ""},
      {"base64 in lines, a folded and quoted charset in capitals",
       "from: a\r\nCONTENT-TYPE: Text/Plain;\r\n CHARSET=\"UTF-8\"\r\n"
       "content-transfer-encoding: BASE64\r\n\r\n" +
           Base64(report),
       report, "UTF-8"},
      {"the first text part of a multipart message",
       "From: a\nContent-Type: multipart/mixed; boundary=b\n\npreamble\n--b\n"
       "Content-Type: image/png\nContent-Transfer-Encoding: base64\n\n" +
           Base64("\x89PNG") + "--b\nContent-Type: text/plain; charset=cp1251\n\n" + report +
           "\n--b\nContent-Type: text/plain\n\nsecond\n--b--\n",
       report, "cp1251"},
      // Any text part counts: an HTML one before the plain one is what is read.
      {"an HTML part first",
       "From: a\nContent-Type: multipart/alternative; boundary=b\n\n--b\n"
       "Content-Type: text/html\n\n<p>report</p>\n--b\nContent-Type: text/plain\n\n" +
           report + "\n--b--\n",
       "<p>report</p>", ""},
      {"in a forwarded message",
       "From: a\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
       "Content-Type: message/rfc822\n\nFrom: server\nContent-Type: text/plain; "
       "charset=ibm866\n\n" +
           report + "\n--b--\n",
       report, "ibm866"},
      // Transport damage in base64 is passed over; the body never grows past the input.
      {"base64 with junk", "From: a\nContent-Transfer-Encoding: base64\n\nUm!!Fj\n*ZS==x\n", "Race",
       ""},
      // An mbox of two messages: the first is read; a body line quoted as ">From " is its own.
      {"the first message of an mbox",
       "From server Sat Jan  6 12:00:00 2001\nFrom: server\nContent-Type: text/plain; "
       "charset=koi8-r\n\n" +
           report +
           ">From the server\n\nFrom server Sun Jan  7 12:00:00 2001\nFrom: server\n"
           "Content-Type: text/plain; charset=cp1251\n\nnext turn\n",
       report + ">From the server\n", "koi8-r"},
      {"the first message of a CR LF mbox",
       "From server Sat\r\nFrom: server\r\n\r\nturn 3\r\n\r\nFrom server Sun\r\nFrom: s\r\n\r\n4",
       "turn 3\r\n", ""},
  };
  for (const auto& c : cases) {
    MailBody body;
    ASSERT_TRUE(ReadMailBody(c.mail, body)) << c.what;
    EXPECT_EQ(body.text, c.body) << c.what;
    EXPECT_EQ(body.charset, c.charset) << c.what;
  }
}

TEST(MailBody, NoTextPart) {
  for (const std::string mail : {
           "From: a\nContent-Type: image/png\n\n\x89PNG\n",
           "From: a\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
           "Content-Type: application/pdf\n\n%PDF\n--b--\n",
       }) {
    MailBody body;
    EXPECT_FALSE(ReadMailBody(mail, body)) << mail;
  }
}

// A report inside N multiparts, one inside the next.
std::string Nested(int n) {
  std::string mail = "From: a\nContent-Type: multipart/mixed; boundary=b0\n\n";
  for (int i = 1; i < n; ++i)
    mail += "--b" + std::to_string(i - 1) + "\nContent-Type: multipart/mixed; boundary=b" +
            std::to_string(i) + "\n\n";
  return mail + "--b" + std::to_string(n - 1) + "\nContent-Type: text/plain\n\nreport\n";
}

// A mail with LINES header lines (a Received chain), the report its body.
std::string LongHeader(int lines) {
  std::string mail = "From: a\n";
  for (int i = 1; i < lines; ++i) mail += "Received: by relay" + std::to_string(i) + "\n";
  return mail + "\nreport\n";
}

// A multipart mail whose report comes after SKIPPED attachments.
std::string ManyParts(int skipped) {
  std::string mail = "From: a\nContent-Type: multipart/mixed; boundary=b\n\n";
  for (int i = 0; i < skipped; ++i) mail += "--b\nContent-Type: image/png\n\n\n";
  return mail + "--b\n\nreport\n";
}

// A Content-Type of SIZE bytes, its folds joined, folded over lines of about 70.
std::string LongType(std::size_t size) {
  std::string type = "text/plain; charset=koi8-r;";
  std::size_t joined = type.size();
  while (joined < size) {
    const std::string piece = "x=" + std::string(std::min<std::size_t>(60, size - joined - 3), 'v');
    type += "\n " + piece;
    joined += 1 + piece.size();
  }
  return "From: a\nContent-Type: " + type + "\n\nreport\n";
}

TEST(MailBody, HostileMessagesStayBounded) {
  // Up to the limits, far past what a real mail has, a message is read; past them it is
  // refused whole, with what was too much.
  const struct {
    const char* what;
    std::string mail;
    std::string refusal;  // empty: the body "report\n" is read
  } cases[] = {
      {"nested 32 deep", Nested(32), ""},
      {"nested 33 deep", Nested(33), "its parts are nested more than 32 deep"},
      {"nested 5000 deep", Nested(5000), "its parts are nested more than 32 deep"},
      {"10000 header lines", LongHeader(10000), ""},
      {"10001 header lines", LongHeader(10001), "a header has more than 10000 lines"},
      {"9999 parts before the report", ManyParts(9999), ""},
      {"10000 parts before the report", ManyParts(10000), "it has more than 10000 parts"},
      {"a Content-Type of 16384 bytes", LongType(16384), ""},
      {"a Content-Type of 16385 bytes", LongType(16385),
       "a field of its header is longer than 16384 bytes"},
  };
  for (const auto& c : cases) {
    MailBody body;
    if (c.refusal.empty()) {
      ASSERT_TRUE(ReadMailBody(c.mail, body)) << c.what;
      EXPECT_EQ(body.text, "report\n") << c.what;
      continue;
    }
    try {
      ReadMailBody(c.mail, body);
      ADD_FAILURE() << c.what << ": read";
    } catch (const IoError& e) {
      EXPECT_EQ(e.message, "cannot read the report's e-mail: " + c.refusal) << c.what;
    }
  }

  // A huge base64 body never grows past its input.
  MailBody body;
  const std::string big =
      "From: a\nContent-Transfer-Encoding: base64\n\n" + std::string(8 << 20, 'A') + "\n";
  ASSERT_TRUE(ReadMailBody(big, body));
  EXPECT_EQ(body.text.size(), std::size_t{6} << 20);
}

}  // namespace
