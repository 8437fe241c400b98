#pragma once

// Declares every toolkit class, so that headers can name them without
// including each other.
namespace ui {

struct Point;
struct Size;
struct Rect;
struct Color;
struct IndexPath;
class Font;
class Image;
class Layer;
class GradientLayer;
class Object;
class View;
class ImageView;
class Control;
class Button;
class ChartView;
class Label;
class SegmentedControl;
class PickerView;
class PickerViewDataSource;
class PickerViewDelegate;
class ModalView;
class AlertView;
class AlertViewDelegate;
class ActionSheet;
class ActionSheetDelegate;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class TextField;
class TextFieldDelegate;
class Switch;
class OutletOwner;
class ViewController;
class Window;
class Application;
class ApplicationDelegate;
class ClassRegistry;
class LayoutLoader;
class Resources;
class Screen;
class Renderer;

} // namespace ui

