#include "crisp_icon.h"

#include <QIconEngine>
#include <QPainter>

#include <algorithm>
#include <map>
#include <utility>

namespace shelfy {

namespace {

// Keeps one picture per mode and state, and makes the whole-number
// enlargements a scaled screen asks for when it asks: most screens never do.
class CrispIconEngine final : public QIconEngine {
 public:
  explicit CrispIconEngine(const std::vector<IconPicture>& pictures) {
    for (const IconPicture& p : pictures) CrispIconEngine::addPixmap(p.pixmap, p.mode, p.state);
  }

  void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
    if (pixmap.isNull()) return;
    m_pictures[{mode, state}] = pixmap;
    m_enlarged.clear();
  }

  QIconEngine* clone() const override { return new CrispIconEngine(*this); }
  QString key() const override { return QStringLiteral("CrispIconEngine"); }
  bool isNull() override { return m_pictures.empty(); }

  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    const QPixmap* picture = Find(mode, state);
    return picture ? QList<QSize>{picture->size()} : QList<QSize>{};
  }

  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Picture(size, mode, state).size();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Picture(size, mode, state);
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
    return Picture(size, mode, state);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, Picture((QSizeF(rect.size()) * ratio).toSize(), mode, state));
  }

 private:
  using Key = std::pair<QIcon::Mode, QIcon::State>;

  // As Qt's own icons do: an active or selected icon looks normal, and a
  // missing state takes the other one.
  const QPixmap* Find(QIcon::Mode mode, QIcon::State state) const {
    const QIcon::State other = state == QIcon::On ? QIcon::Off : QIcon::On;
    const QIcon::Mode fallback = mode == QIcon::Disabled ? QIcon::Disabled : QIcon::Normal;
    for (const Key& k : {Key{mode, state}, Key{fallback, state}, Key{mode, other}, Key{fallback, other},
                         Key{QIcon::Normal, state}, Key{QIcon::Normal, other}}) {
      const auto it = m_pictures.find(k);
      if (it != m_pictures.end()) return &it->second;
    }
    return nullptr;
  }

  // The largest whole enlargement that fits the size, pixel by pixel; a
  // size smaller than the picture gets it smoothly reduced.
  QPixmap Picture(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    const QPixmap* picture = Find(mode, state);
    if (!picture || size.isEmpty()) return QPixmap();
    const QSize base = picture->size();
    if (size.width() < base.width() || size.height() < base.height()) {
      return picture->scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const int factor = std::min(size.width() / base.width(), size.height() / base.height());
    if (factor <= 1) return *picture;
    QPixmap& enlarged = m_enlarged[{picture->cacheKey(), factor}];
    if (enlarged.isNull()) enlarged = picture->scaled(base * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return enlarged;
  }

  std::map<Key, QPixmap> m_pictures;
  std::map<std::pair<qint64, int>, QPixmap> m_enlarged;
};

}  // namespace

QIcon CrispIcon(const std::vector<IconPicture>& pictures) {
  // An empty engine would be replaced by Qt's own at the first picture added.
  return pictures.empty() ? QIcon() : QIcon(new CrispIconEngine(pictures));
}

}  // namespace shelfy
