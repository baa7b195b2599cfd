// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "icon_file.h"

#include <QBuffer>
#include <QDataStream>

namespace tokeiro {
namespace {

constexpr int kPngFrom = 256;  // pixels a side

// BITMAPINFOHEADER, the colour rows bottom-up in BGRA, then the AND mask: one
// bit a pixel (1 = transparent), rows padded to 32 bits. The header's height
// counts both.
QByteArray BitmapEntry(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int side = image.width();
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out << quint32(40) << qint32(side) << qint32(2 * side) << quint16(1) << quint16(32) << quint32(0);
  const int maskStride = ((side + 31) / 32) * 4;  // bytes a mask row
  out << quint32(side * side * 4 + side * maskStride) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
  for (int y = side - 1; y >= 0; --y) {
    for (int x = 0; x < side; ++x) {
      const QRgb pixel = image.pixel(x, y);
      out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel)) << quint8(qAlpha(pixel));
    }
  }
  for (int y = side - 1; y >= 0; --y) {
    QByteArray row(maskStride, '\0');
    for (int x = 0; x < side; ++x) {
      if (qAlpha(image.pixel(x, y)) == 0) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    }
    out.writeRawData(row.constData(), int(row.size()));
  }
  return bytes;
}

QByteArray PngEntry(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

QByteArray IconFile(const QList<QImage>& images) {
  QList<QByteArray> entries;
  for (const QImage& image : images) {
    entries.append(image.width() >= kPngFrom ? PngEntry(image) : BitmapEntry(image));
  }
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  // ICONDIR, then one ICONDIRENTRY an image; a side of 256 is written as 0.
  out << quint16(0) << quint16(1) << quint16(images.size());
  quint32 offset = 6 + 16 * quint32(images.size());
  for (qsizetype i = 0; i < images.size(); ++i) {
    const int side = images[i].width();
    out << quint8(side & 0xff) << quint8(side & 0xff) << quint8(0) << quint8(0) << quint16(1) << quint16(32)
        << quint32(entries[i].size()) << offset;
    offset += quint32(entries[i].size());
  }
  for (const QByteArray& entry : entries) out.writeRawData(entry.constData(), int(entry.size()));
  return bytes;
}

}  // namespace tokeiro
