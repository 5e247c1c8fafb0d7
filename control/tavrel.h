// The chess game control: its start and end, and the trace level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace plat {
class Label;
class PictureBox;
class UserControl;
namespace com {
class IPropertyBag;
}
}  // namespace plat

namespace tavrel {

class CGame;
class CTblBoard;
class CTblBox;
class CTblCaptured;
class CTblComments;
class CTblGrid;

class tavrel {
 public:
  tavrel();
  ~tavrel();
  tavrel(const tavrel&) = delete;
  tavrel& operator=(const tavrel&) = delete;

  // Sets the module's trace level and refreshes the trace object and every trace flag.
  void SetTraceLevel(int32_t level);

  std::string Get_HelpFile() const { return help_file_; }

  // ==== Public interface and persistence (the dual interface _tavrel and the property bag) ====
  // Defined in control/tavrel_interface.cpp. Every member catches its own errors; a write that
  // fails at one step skips the rest, the notice to the container included.
  void Test1();
  void Test2();
  void Test3();
  CTblCaptured* Get_Captured();
  CTblComments* Get_Comments();
  CTblGrid* Get_MoveList();
  CGame* Get_Game();
  CTblBoard* Get_Board();
  CTblBox* Get_Chessbox();
  // Major, minor and revision of the control library, as "1.0.1".
  std::string Get_Version();
  std::string Get_ChessFontName();
  // Takes the face only when the font system offers it (the probe on kWorkLabel).
  void Let_ChessFontName(std::string& name);
  std::string Get_ChessFontString();
  void Let_ChessFontString(std::string& text);
  int32_t Get_MinWidth() const { return MinWidth; }
  int32_t Get_MinHeight() const { return MinHeight; }
  bool Get_Enabled();
  void Let_Enabled(bool value);
  uint32_t Get_HighlightColor();
  void Let_HighlightColor(uint32_t colour);
  uint32_t Get_BoardColor();
  void Let_BoardColor(uint32_t colour);
  uint32_t Get_LabelColor();
  void Let_LabelColor(uint32_t colour);
  uint32_t Get_BackColor();
  void Let_BackColor(uint32_t colour);

  // The container's property bag: a new instance, a load, a save.
  void InitProperties();
  void ReadProperties(plat::com::IPropertyBag& bag);
  void WriteProperties(plat::com::IPropertyBag& bag);

  // The parts of the control's body that the public interface reaches; the body binds them when it
  // has made its game and child windows.
  struct PublicParts {
    CGame* game = nullptr;
    plat::UserControl* surface = nullptr;  // the control's own surface
    plat::PictureBox* kTable = nullptr;
    plat::Label* kWorkLabel = nullptr;     // the hidden probe for font names
  };
  void BindPublicParts(const PublicParts& parts) { public_ = parts; }
  const PublicParts& Get_PublicParts() const { return public_; }

  // The notice that a persisted property changed (the component object passes it to the
  // container).
  std::function<void(const std::string& name)> PropertyNotice;
  // The event BoardChanged with its four texts by reference; the drag and drop of men raises it,
  // the component object passes it to the hosts' sinks.
  std::function<void(std::string& szSourceSquare, std::string& szSourceMan, std::string& szTargetSquare,
                     std::string& szTargetMan)>
      BoardChanged;

 private:
  void PropertyChanged(const std::string& name);
  PublicParts public_;
  // The table picture box's size as the layout last published it (ShrinkTable).
  int32_t MinWidth = 0;
  int32_t MinHeight = 0;
  // ==== end of the public interface ====

 private:
  void UserControl_Initialize();
  void UserControl_Terminate();
  void init_debug();

  bool trace_ = false;  // the control's own trace flag, which nothing sets
  std::string help_file_;
};

}  // namespace tavrel
