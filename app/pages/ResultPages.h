#pragma once
// The layout of the Analysis and Comparison pages for the loaded data set and the compared
// ones, and the small handlers of the analysis options: the paired method buttons, the hopper
// columns of the comparison results, the raw data plot's second Y axis and the five advanced
// options of the Setup page. Nothing is remembered: each call lays the pages out again from
// the test type, the slots and the option boxes.
#include <string>

#include "widgets/ControlLists.h"  // kPaneBoxes and the locus boxes
#include "ResultPagesView.h"

class TData_Module;

// The paired radio buttons by Tag (1..14): each pair is one choice whose buttons sit in
// different containers.
const char* RadioPartner(int tag);
// The button of a Tag (1..14), nullptr for any other.
const char* RadioOfTag(int tag);

class ResultPages {
public:
  // `dataModule` may be null (no display decimals are set then).
  ResultPages(IResultPagesView& view, IPaneRules& panes, IResultPageHandlers& handlers,
              TData_Module* dataModule = nullptr)
      : view_(view), panes_(panes), handlers_(handlers), dataModule_(dataModule) {}

  // testType 0 flow function, 1 time consolidated flow function, 2 wall friction, 3 bulk density.
  void ConfigureResultPages(int testType);
  void ConfigureComparisonPages();

  // A button of the pairs (by its Tag): its partner takes the opposite state.
  void rbtn_Click(int tag);
  // ckbx_Arch2 or ckbx_Rathole2 (by name).
  void ckbx_HopperClick(const std::string& box);
  void yaxis2_ckbxClick();
  // The arching columns of the flow function, friction angle and density results for mass
  // flow, the rat-hole columns for core flow, each with its header section.
  void ShowFlowModeColumns(bool mass);

  void ckbx_ShowCustClick();
  void ckbx_ShowPFClick();
  void ckbx_ShowFIndClick();
  void ckbx_ShowArchFFClick();
  void ckbx_ShowDensFileClick();

  // ckbx_LocusClick of a locus box (tag 1..9) and ckbx_FrictClick of a wall locus box (1..9).
  void LocusClick(int tag);
  void FrictClick(int tag);

private:
  void Show(std::initializer_list<const char*> names, bool show);
  void ShowColumns(const char* grid, std::initializer_list<int> columns, bool show);
  void ShowSections(const std::string& header, std::initializer_list<int> sections, bool show);
  void Offer(std::initializer_list<const char*> boxes, bool enable);
  void SetAxisTitle(const char* plot, bool xAxis, const std::string& title);
  void ShowChannel(const char* plot, int channel, bool visible, bool inLegend);
  void SetDisplayDecimals(int testType);

  IResultPagesView& view_;
  IPaneRules& panes_;
  IResultPageHandlers& handlers_;
  TData_Module* dataModule_;
};

// "(" + the description of the display unit + ")", as axis titles and column titles use them.
std::string StressUnitText();
std::string DistanceUnitText();
