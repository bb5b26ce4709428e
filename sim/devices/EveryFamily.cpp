/*
 * Installs the device factories of the simulated families on one bus. Factories such as the Gate's
 * and the Dorn's wrap the bus's current makeDevice and pass on types they don't know, so the one
 * added last is asked first. The calls must come before the bus makes its devices, since a factory
 * has no effect on those already made.
 */
#include "sim/devices/EveryFamily.h"

#include "sim/SimBus.h"
#include "sim/devices/CameraSwitch.h"
#include "sim/devices/DoorPanel.h"
#include "sim/devices/DornMonitor.h"
#include "sim/devices/Gate.h"
#include "sim/devices/GensaBix.h"
#include "sim/devices/GensaLorvin.h"
#include "sim/devices/GensaLorvinKX.h"
#include "sim/devices/GensaZR.h"
#include "sim/devices/GsmGateway.h"
#include "sim/devices/GxlBridge.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/ModuleDevice.h"
#include "sim/devices/NB4.h"
#include "sim/devices/NerdaRK14.h"
#include "sim/devices/OpenThermGateway.h"
#include "sim/devices/PowerSupply.h"
#include "sim/devices/ReaderInterface.h"
#include "sim/devices/RelaySwitch.h"
#include "sim/devices/Telefon.h"
#include "sim/devices/TelefonBix.h"
#include "sim/devices/TimeSource.h"

namespace vemo::sim {

void AddEveryFamily(SimBus& bus) {
  AddPowerSupplyFactory(bus);
  AddCameraSwitchFactory(bus);
  AddGateFactory(bus);
  AddTimeSourceFactory(bus);
  AddRelaySwitchFactory(bus);
  AddGxlBridgeFactory(bus);
  // The hands-free handsets also carry a bootloader for firmware updates.
  AddNerdaRK14Factory(bus);
  AddDoorPanelFactory(bus);
  AddGensaBixFactory(bus);
  AddGensaZRFactory(bus);
  AddTelefonFactory(bus);
  AddTelefonBixFactory(bus);
  AddNB4Factory(bus);
  AddModuleFactory(bus);
  // Wraps the module factory added just before, so type 62 is tested here first.
  AddDornFactory(bus);
  AddRfidReaderFactory(bus);
  AddReaderInterfaceFactory(bus);
  AddGsmGatewayFactory(bus);
  AddOpenThermFactory(bus);
  AddLorvinFarelFactory(bus);
  AddGensaLorvinKXFactory(bus);
  AddGensaLorvinFactory(bus);
}

}  // namespace vemo::sim
