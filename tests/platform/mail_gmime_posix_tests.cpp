// The program's own mail reader against GMime, the reference: the forms a saved report
// comes in, and the edges where readers part ways (damaged base64 and quoted-printable,
// lines that look like boundaries, parts without a body, comments in a Content-Type, an
// mbox of two messages). Both read the same text and charset; the fuzz target
// tests/fuzz/mail_gmime_fuzz.cpp does the same on arbitrary bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/encoding/mail_body.h"
#include "support/encodings.h"
#include "support/gmime_mail.h"

namespace {

TEST(MailGmime, BothReadersReadTheSameText) {
  const std::string report = Encoded(
      "         Ящеры Report for Galaxy PLUS Тест Turn 7\n\n  1 Земля 2.00 = 3.00\n", "KOI8-R");
  std::string crlf_report;
  for (char c : report) crlf_report += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string h = "From: server\nSubject: turn 7\n";
  const std::string multipart = h + "Content-Type: multipart/mixed; boundary=b\n\n";
  const struct {
    const char* what;
    std::string mail;
    std::string body;  // what both read
  } cases[] = {
      {"8 bit", h + "Content-Type: text/plain; charset=koi8-r\n\n" + report, report},
      {"base64 in CR LF lines",
       "From: s\r\nContent-Type: text/plain; charset=\"KOI8-R\"\r\nContent-Transfer-Encoding: "
       "base64\r\n\r\n" +
           Base64(report),
       report},
      {"quoted-printable in CR LF lines",
       "From: s\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" + QuotedPrintable(report),
       crlf_report},
      {"base64 cut short without padding", h + "Content-Transfer-Encoding: base64\n\nUmFjZQ\n",
       "Rac"},
      {"base64 padded early", h + "Content-Transfer-Encoding: base64\n\nUmE=ZSBy\n", "Ra"},
      {"stray = in quoted-printable",
       h + "Content-Transfer-Encoding: quoted-printable\n\na=x=41 ==41 =4=41 =\r\nb=3",
       "a=x=41 ==41 =4=41 b"},
      {"a line like the closing boundary is text",
       multipart + "--b\n\nturn 7\n--b--x\n--b----b\n--b--\n", "turn 7\n--b--x\n--b----b"},
      {"empty parts, and one without a body, are passed over",
       multipart + "--b\n--b\njunk\n--b\nContent-Type: text/plain\n\n\nturn 7\n--b--\n",
       "\nturn 7"},
      {"comments and blanks in a Content-Type",
       multipart +
           "--b\nContent-Type: (logo) image / png\n\nPNG\n--b\nContent-Type: (c) Text "
           "(x) / (y) Plain ; charset=koi8-r\n\n" +
           report + "\n--b--\n",
       report},
      // Empty pieces and comments are passed over; a piece that is no parameter ends them.
      {"the charset among odd parameters",
       h + "Content-Type: text/plain;; (c) charset (x) = \"koi8-r\" ; junk; name=r\n\n" + report,
       report},
      {"a Content-Type that names no type is no text",
       multipart + "--b\nContent-Type: text/\n\nno\n--b\nContent-Type:\n\nno\n--b\n"
                   "Content-Type: \"text/plain\"\n\nno\n--b\n\nyes\n--b--\n",
       "yes"},
      {"an empty forwarded message has no text",
       multipart +
           "--b\nContent-Type: message/rfc822\n\n--b\nContent-Type: message/rfc822\n\n"
           "From: server\n\n" +
           report + "\n--b--\n",
       report},
      {"the first message of an mbox",
       "From server Sat Jan  6 12:00:00 2001\n" + h + "\n" + report +
           "\nFrom server Sun Jan  7 12:00:00 2001\n" + h + "\nturn 8\n",
       report},
  };
  for (const auto& c : cases) {
    MailBody own, gmime;
    ASSERT_TRUE(ReadMailBody(c.mail, own)) << c.what;
    ASSERT_TRUE(GmimeMailBody(c.mail, gmime)) << c.what;
    EXPECT_EQ(own.text, c.body) << c.what;
    EXPECT_EQ(gmime.text, c.body) << c.what;
    EXPECT_EQ(own.charset, gmime.charset) << c.what;
    EXPECT_EQ(own.charset.empty(), c.mail.find("charset") == std::string::npos) << c.what;
  }
}

}  // namespace
