// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/dlgtemplate.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "framework/ddx.h"
#include "framework/qtext.h"

namespace afx {
namespace {

// What the template said about each control it made: its style and its place in the
// creation order. Kept by widget and dropped when the widget goes.
struct ControlMark {
    std::uint32_t style = 0;
    int index = 0;
};

QHash<const QWidget*, ControlMark>& Marks() {
    static QHash<const QWidget*, ControlMark> marks;
    return marks;
}

void Mark(QWidget* pControl, ControlMark mark) {
    Marks().insert(pControl, mark);
    QObject::connect(pControl, &QObject::destroyed, pControl,
                     [pControl](QObject*) { Marks().remove(pControl); });
}

// "MS Sans Serif" has the proportions of Helvetica and Arial; these families share them (the
// first ones letter for letter), so a template keeps its layout. The font database is
// fontconfig's on Linux: the first installed family wins.
constexpr std::array kSansSerifStandIns = {
    "Microsoft Sans Serif", "Liberation Sans", "Arimo",     "Nimbus Sans", "Nimbus Sans L",
    "TeX Gyre Heros",       "FreeSans",        "Helvetica", "Arial",
};

// A group box as the templates' platform draws it: the frame's top line runs through the
// middle of the title, which stands on a gap in the line near its left end, so the controls
// inside (placed by the template just below the title) stay clear of the line.
class AfxGroupBox : public QGroupBox {
public:
    AfxGroupBox(const QString& title, QWidget* pParent) : QGroupBox(title, pParent) {}

protected:
    void paintEvent(QPaintEvent* /*pEvent*/) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        // An etched line, drawn here: the style's group-box frame keeps its own room for
        // the title above the line.
        qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1,
                       0);
        const QString text = title();
        if (text.isEmpty()) {
            return;
        }
        // The title sits one average character in from the left, with a pixel of the
        // background on either side of it.
        const int nLeft = metrics.averageCharWidth();
        const QRect textRect(nLeft, 0, metrics.horizontalAdvance(text) + 2, metrics.height());
        painter.fillRect(textRect, palette().brush(backgroundRole()));
        style()->drawItemText(&painter, textRect, Qt::AlignCenter, palette(), isEnabled(), text,
                              foregroundRole());
    }
};

// Whether the template places the control wholly inside the box.
bool Contains(const DialogItem& box, const DialogItem& item) {
    return item.x >= box.x && item.y >= box.y && item.x + item.cx <= box.x + box.cx &&
           item.y + item.cy <= box.y + box.cy;
}

// Windows rounds a*b/c to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

} // namespace

std::string AfxSubstituteFamily(std::string_view fontName) {
    const QString name = ToQString(fontName);
    if (QFontDatabase::hasFamily(name)) {
        return name.toStdString();
    }
    if (fontName == "MS Sans Serif" || fontName == "MS Shell Dlg" || fontName == "Helv") {
        for (const char* family : kSansSerifStandIns) {
            if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
                return family;
            }
        }
    }
    // Let fontconfig pick its closest match for a sans-serif face.
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    return QFontInfo(font).family().toStdString();
}

QFont AfxTemplateFont(const DialogTemplate& tmpl) {
    static std::string cachedName;
    static std::string cachedFamily;
    if (cachedFamily.empty() || cachedName != tmpl.fontName) {
        cachedName = std::string(tmpl.fontName);
        cachedFamily = AfxSubstituteFamily(tmpl.fontName);
    }
    QFont font(QString::fromStdString(cachedFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(tmpl.pointSize > 0 ? tmpl.pointSize : 8);
    return font;
}

DialogBaseUnits AfxGetDialogBaseUnits(const QFont& font) {
    // The average width is taken over the 52 letters, as the platform's dialog manager does,
    // and rounded; the height is the font's character height.
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width / 26 + 1) / 2, metrics.height()};
}

QRect AfxMapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    return {MulDiv(x, units.cx, 4), MulDiv(y, units.cy, 8), MulDiv(cx, units.cx, 4),
            MulDiv(cy, units.cy, 8)};
}

std::vector<QWidget*> AfxCreateDialogControls(QWidget* pParent, const DialogTemplate& tmpl) {
    const QFont font = AfxTemplateFont(tmpl);
    pParent->setFont(font);
    const DialogBaseUnits units = AfxGetDialogBaseUnits(font);
    pParent->resize(AfxMapDialogRect(units, 0, 0, tmpl.cx, tmpl.cy).size());

    std::vector<QWidget*> controls;
    controls.reserve(tmpl.items.size());
    QButtonGroup* pRadioGroup = nullptr; // the radio buttons of the current group
    QWidget* pPrevTabStop = nullptr;
    // The group boxes made so far, with their places in the template.
    std::vector<std::pair<QWidget*, const DialogItem*>> groupBoxes;
    for (const DialogItem& item : tmpl.items) {
        const bool bGroupStart = controls.empty() || (item.style & WS_GROUP) != 0;
        if (bGroupStart) {
            pRadioGroup = nullptr;
        }
        const bool bTabStop = (item.style & WS_TABSTOP) != 0;
        const QString text = ToQString(item.text);
        // A control that the template places inside a group box drawn before it is the box's
        // child, at the same place in the form: a screen reader then finds it in the group
        // and names the group with it. What the form shows and does stays the same.
        QWidget* pHolder = pParent;
        QPoint holderPos;
        if (item.kind != ControlKind::GroupBox) {
            for (auto it = groupBoxes.rbegin(); it != groupBoxes.rend(); ++it) {
                if (Contains(*it->second, item)) {
                    pHolder = it->first;
                    holderPos = pHolder->pos();
                    break;
                }
            }
        }
        QWidget* pControl = nullptr;
        switch (item.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* pButton = new QPushButton(text, pHolder);
            pButton->setAutoDefault(false);
            pButton->setDefault(item.kind == ControlKind::DefPushButton);
            pControl = pButton;
            break;
        }
        case ControlKind::Static: {
            auto* pLabel = new QLabel(text, pHolder);
            pLabel->setTextFormat(Qt::PlainText);
            pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            pControl = pLabel;
            break;
        }
        case ControlKind::Icon: {
            // The icon is looked up by the number in the text; the program keeps its icons
            // outside the templates, so the control stays empty, as for a missing icon.
            pControl = new QLabel(pHolder);
            break;
        }
        case ControlKind::Edit: {
            auto* pEdit = new QLineEdit(pHolder);
            pEdit->setFrame((item.style & WS_BORDER) != 0);
            pEdit->setAlignment(Qt::AlignLeft);
            pEdit->setText(text);
            // The field offers no menu of its own: cutting, copying and pasting are the
            // frame's commands.
            pEdit->setContextMenuPolicy(Qt::NoContextMenu);
            pControl = pEdit;
            break;
        }
        case ControlKind::GroupBox:
            pControl = new AfxGroupBox(text, pParent);
            groupBoxes.emplace_back(pControl, &item);
            break;
        case ControlKind::AutoRadioButton: {
            auto* pRadio = new QRadioButton(text, pHolder);
            // A click selects the button and clears the others of its group; the group is
            // exclusive by our own button group, not by Qt's sibling rule, so that groups
            // stay apart. The buttons stay auto-exclusive so that screen readers see radio
            // buttons; an exchange that clears them all lifts both rules for a moment.
            if (pRadioGroup == nullptr) {
                pRadioGroup = new QButtonGroup(pParent);
                pRadioGroup->setExclusive(true);
            }
            pRadioGroup->addButton(pRadio);
            pControl = pRadio;
            break;
        }
        }

        const bool bTakesFocus = item.kind != ControlKind::Static &&
                                 item.kind != ControlKind::Icon &&
                                 item.kind != ControlKind::GroupBox;
        pControl->setFocusPolicy(bTabStop ? Qt::StrongFocus
                                          : (bTakesFocus ? Qt::ClickFocus : Qt::NoFocus));
        QRect place = AfxMapDialogRect(units, item.x, item.y, item.cx, item.cy);
        if (item.kind == ControlKind::AutoRadioButton) {
            // The template's width is the platform's small indicator and its text; Qt's
            // indicator and spacing are wider, and the text must not be cut. The button
            // paints no background, so what it overlaps stays visible.
            place.setWidth(std::max(place.width(), pControl->sizeHint().width()));
        }
        pControl->setGeometry(place.translated(-holderPos));
        AfxSetDlgCtrlID(pControl, item.id);
        Mark(pControl,
             {item.style | (bGroupStart ? WS_GROUP : 0u), static_cast<int>(controls.size())});
        pControl->setAccessibleName(
            ToQString(item.accessibleName.empty() ? item.text : item.accessibleName));
        pControl->setVisible((item.style & WS_VISIBLE) != 0);
        if (bTabStop) {
            if (pPrevTabStop != nullptr) {
                QWidget::setTabOrder(pPrevTabStop, pControl);
            }
            pPrevTabStop = pControl;
        }
        controls.push_back(pControl);
    }
    return controls;
}

std::vector<QWidget*> AfxGetDialogControls(const QWidget* pParent) {
    std::vector<std::pair<int, QWidget*>> marked;
    // The controls are the window's children and those of its group boxes.
    auto collect = [&marked](const QWidget* pHolder, auto& self) -> void {
        for (QObject* pChild : pHolder->children()) {
            if (!pChild->isWidgetType()) {
                continue;
            }
            auto* pWidget = static_cast<QWidget*>(pChild);
            auto it = Marks().constFind(pWidget);
            if (it == Marks().constEnd()) {
                continue;
            }
            marked.emplace_back(it->index, pWidget);
            if (qobject_cast<QGroupBox*>(pWidget) != nullptr) {
                self(pWidget, self);
            }
        }
    };
    if (pParent != nullptr) {
        collect(pParent, collect);
    }
    std::sort(marked.begin(), marked.end());
    std::vector<QWidget*> controls;
    controls.reserve(marked.size());
    for (const auto& entry : marked) {
        controls.push_back(entry.second);
    }
    return controls;
}

QWidget* AfxGetControlWindow(const QWidget* pControl) {
    if (pControl == nullptr) {
        return nullptr;
    }
    QWidget* pParent = pControl->parentWidget();
    if (qobject_cast<QGroupBox*>(pParent) != nullptr && Marks().contains(pParent)) {
        return pParent->parentWidget();
    }
    return pParent;
}

std::uint32_t AfxGetControlStyle(const QWidget* pControl) {
    return pControl != nullptr ? Marks().value(pControl).style : 0;
}

bool AfxIsGroupStart(const QWidget* pControl) {
    return (AfxGetControlStyle(pControl) & WS_GROUP) != 0;
}

void AfxConnectDialogControls(CWnd* pWnd, QWidget* pParent) {
    for (QWidget* pControl : AfxGetDialogControls(pParent)) {
        const unsigned nID = AfxGetDlgCtrlID(pControl);
        if (auto* pEdit = qobject_cast<QLineEdit*>(pControl)) {
            QObject::connect(pEdit, &QLineEdit::textChanged, pParent, [pWnd, nID] {
                if (AfxGetNotifyLockout() != pWnd) {
                    pWnd->OnCommand(nID, EN_CHANGE);
                }
            });
        } else if (auto* pButton = qobject_cast<QAbstractButton*>(pControl)) {
            QObject::connect(pButton, &QAbstractButton::clicked, pParent, [pWnd, nID] {
                if (AfxGetNotifyLockout() != pWnd) {
                    pWnd->OnCommand(nID, CN_COMMAND);
                }
            });
        }
    }
}

QWidget* AfxNextTabStop(const QWidget* pParent, const QWidget* pFrom, bool bPrevious) {
    const std::vector<QWidget*> controls = AfxGetDialogControls(pParent);
    const auto n = static_cast<std::ptrdiff_t>(controls.size());
    if (n == 0) {
        return nullptr;
    }
    // The control that holds pFrom (the focus may sit on a part of a control).
    std::ptrdiff_t from = -1;
    for (std::ptrdiff_t i = 0; i < n && pFrom != nullptr; ++i) {
        const QWidget* pControl = controls[static_cast<std::size_t>(i)];
        if (pControl == pFrom || pControl->isAncestorOf(pFrom)) {
            from = i;
            break;
        }
    }
    if (from < 0) {
        from = bPrevious ? 0 : n - 1;
    }
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        const std::ptrdiff_t i = ((bPrevious ? from - step : from + step) % n + n) % n;
        QWidget* pControl = controls[static_cast<std::size_t>(i)];
        if ((AfxGetControlStyle(pControl) & WS_TABSTOP) != 0 && pControl->isVisibleTo(pParent) &&
            pControl->isEnabled()) {
            return pControl;
        }
    }
    return nullptr;
}

void AfxGotoDlgCtrl(QWidget* pControl) {
    if (pControl == nullptr) {
        return;
    }
    pControl->setFocus(Qt::TabFocusReason);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pControl)) {
        pEdit->selectAll();
    }
}

namespace {
// Enter's command: that of the focused push button, or else of the default button; IDOK
// when the window has none. 0 when the default button is disabled.
unsigned DefaultCommand(QWidget* pParent, QWidget* pFocus) {
    for (QWidget* pControl : AfxGetDialogControls(pParent)) {
        auto* pButton = qobject_cast<QPushButton*>(pControl);
        if (pButton != nullptr && pButton == pFocus && pButton->isEnabled()) {
            return AfxGetDlgCtrlID(pButton);
        }
    }
    for (QWidget* pControl : AfxGetDialogControls(pParent)) {
        auto* pButton = qobject_cast<QPushButton*>(pControl);
        if (pButton != nullptr && pButton->isDefault()) {
            return pButton->isEnabled() ? AfxGetDlgCtrlID(pButton) : 0;
        }
    }
    return IDOK;
}
} // namespace

bool AfxIsDialogMessage(CWnd* pWnd, QWidget* pParent, const AfxKeyMsg& msg) {
    QWidget* pTarget = msg.pTarget;
    if (pWnd == nullptr || pParent == nullptr || pTarget == nullptr ||
        !(pTarget == pParent || pParent->isAncestorOf(pTarget))) {
        return false;
    }
    const bool bCtrlOrAlt = (msg.mods & (FCONTROL | FALT)) != 0;
    switch (msg.vk) {
    case VK_TAB:
        if (bCtrlOrAlt) {
            return false;
        }
        if (msg.kind == AfxKeyMsg::Kind::KeyDown) {
            AfxGotoDlgCtrl(AfxNextTabStop(pParent, pTarget, (msg.mods & FSHIFT) != 0));
        }
        return true;
    case VK_RETURN:
        if (msg.kind == AfxKeyMsg::Kind::KeyDown) {
            if (const unsigned nID = DefaultCommand(pParent, pTarget); nID != 0) {
                pWnd->OnCommand(nID, CN_COMMAND);
            }
        }
        return true;
    case VK_ESCAPE:
        if (msg.kind == AfxKeyMsg::Kind::KeyDown) {
            pWnd->OnCommand(IDCANCEL, CN_COMMAND);
        }
        return true;
    default:
        return false;
    }
}

} // namespace afx
