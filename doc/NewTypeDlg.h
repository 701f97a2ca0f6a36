#pragma once

#include <vector>

#include "ui/Dialog.h"

class CDocTemplate;

// Chooses the kind of a new document when several templates exist.
class CNewTypeDlg : public CDialog
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    explicit CNewTypeDlg(const std::vector<CDocTemplate*>& templates);

    const std::vector<CDocTemplate*>& m_templateList;
    CDocTemplate* m_pChosenTemplate = nullptr;

    bool OnInitDialog() override;

protected:
    void OnOK() override;
    void OnListDoubleClick() { OnOK(); }
};
