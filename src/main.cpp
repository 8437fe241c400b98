#include "app/Tilewise.h"
#include "counter/TilewiseViewController.h"
#include "platform/ui/ApplicationMain.h"
#include "platform/ui/ClassRegistry.h"

int main(int argc, char** argv)
{
    auto& registry = ui::ClassRegistry::shared();
    registry.registerClass<Tilewise>("Tilewise");
    registry.registerClass<TilewiseViewController>("TilewiseViewController");
    return ui::ApplicationMain(argc, argv);
}
