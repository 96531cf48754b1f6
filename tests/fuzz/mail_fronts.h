#pragma once
// The mail fuzz targets' inputs: the first byte chooses the headers put in front (none, a plain
// body with a charset, base64, quoted-printable, a multipart message, an mbox, multiparts
// nested, a forwarded message), so that the fuzzer reaches the bodies; the rest follows.
#include <cstddef>
#include <cstdint>
#include <string>

inline std::string MailWithFront(const std::uint8_t* data, std::size_t size) {
  static const char* const kHeaders[] = {
      "",
      "From: a\nContent-Type: text/plain; charset=koi8-r\n\n",
      "From: a\r\nContent-Transfer-Encoding: base64\r\n\r\n",
      "Subject: s\nContent-Transfer-Encoding: quoted-printable\n\n",
      "From: a\nContent-Type: multipart/mixed; boundary=b\n\n--b\n",
      "From a@b Sat Jan  6 12:00:00 2001\nFrom: a\n\n",
      ("From: a\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
       "Content-Type: multipart/alternative; boundary=c\n\n--c\n"),
      "From: a\nContent-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: message/rfc822\n\n",
  };
  return std::string(kHeaders[data[0] % 8]) +
         std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
}
