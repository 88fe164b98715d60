// The standard headers and the Qt Widgets headers the user-interface sources use most,
// precompiled once per build (see cmake/Sarnix.cmake).
#pragma once
#include "PchStd.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTabWidget>
#include <QTimer>
#include <QTransform>
#include <QWidget>
