# A python3-dbusmock template: the stock bluez5 template, plus the parts of
# bluetoothd's behaviour that the backend depends on and that bluez5 leaves
# out:
#
# - devices BlueZ knows from earlier (bonded, cached) exist without an RSSI;
#   a discovery that sees one again sets its RSSI (PropertiesChanged), a new
#   one comes with InterfacesAdded; StopDiscovery clears every RSSI;
# - a name resolved later arrives as PropertiesChanged of Name;
# - agents are kept per bus connection, RegisterAgent does not make one the
#   default, RequestDefaultAgent stacks defaults and UnregisterAgent gives the
#   default back to the one before, as bluetoothd does;
# - the default agent can be asked for a PIN, a passkey, a confirmation or a
#   service authorisation, and be sent Release or Cancel;
# - the adapter can be switched off or blocked (Powered, PowerState).
#
# Loaded with: python3 -m dbusmock --system --template <this file>

import dbus
import dbus.service

from dbusmock import OBJECT_MANAGER_IFACE, mockobject
from dbusmock.templates import bluez5
# The stock template's org.bluez.Mock methods stay available.
from dbusmock.templates.bluez5 import (  # noqa: F401
    AddDevice, BlockDevice, ConnectDevice, DisconnectDevice, PairDevice, RemoveAdapter,
    RemoveAdapterWithDevices)

BUS_NAME = bluez5.BUS_NAME
MAIN_OBJ = bluez5.MAIN_OBJ
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

MOCK_IFACE = 'org.bluez.Mock'
ADAPTER_IFACE = 'org.bluez.Adapter1'
DEVICE_IFACE = 'org.bluez.Device1'
AGENT_IFACE = 'org.bluez.Agent1'
AGENT_MANAGER_IFACE = 'org.bluez.AgentManager1'
SPP_UUID = '00001101-0000-1000-8000-00805f9b34fb'


def _error(name, text):
    return dbus.exceptions.DBusException(text, name=name)


def _manager():
    return mockobject.objects['/org/bluez']


def _device_path(adapter, address):
    return '/org/bluez/' + adapter + '/dev_' + address.replace(':', '_').upper()


def _changed(obj, interface, changed, invalidated=()):
    obj.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                   [interface, changed, dbus.Array(list(invalidated), signature='s')])


# Agents, keyed by the bus connection that registered them.

@dbus.service.method(AGENT_MANAGER_IFACE, in_signature='os', out_signature='',
                     sender_keyword='sender')
def RegisterAgent(manager, path, capability, sender=None):
    if sender in manager.agents:
        raise _error('org.bluez.Error.AlreadyExists', 'Already Exists')
    if capability not in ('', 'DisplayOnly', 'DisplayYesNo', 'KeyboardOnly',
                          'NoInputNoOutput', 'KeyboardDisplay'):
        raise _error('org.bluez.Error.InvalidArguments', 'Invalid arguments')
    manager.agents[sender] = str(path)


@dbus.service.method(AGENT_MANAGER_IFACE, in_signature='o', out_signature='',
                     sender_keyword='sender')
def UnregisterAgent(manager, path, sender=None):
    if manager.agents.get(sender) != str(path):
        raise _error('org.bluez.Error.DoesNotExist', 'Does Not Exist')
    del manager.agents[sender]
    if sender in manager.defaults:
        manager.defaults.remove(sender)


@dbus.service.method(AGENT_MANAGER_IFACE, in_signature='o', out_signature='',
                     sender_keyword='sender')
def RequestDefaultAgent(manager, path, sender=None):
    if manager.agents.get(sender) != str(path):
        raise _error('org.bluez.Error.DoesNotExist', 'Does Not Exist')
    if sender in manager.defaults:
        manager.defaults.remove(sender)
    manager.defaults.insert(0, sender)


def _agent_call(manager, method, device, arg, **handlers):
    if not manager.defaults:
        raise _error('org.bluez.Error.NoAgent', 'No default agent')
    owner = manager.defaults[0]
    agent = manager.connection.get_object(owner, manager.agents[owner], introspect=False)
    call = getattr(agent, method)
    kwargs = dict(dbus_interface=AGENT_IFACE, timeout=20, **handlers)
    if method == 'RequestPinCode' or method == 'RequestPasskey':
        return call(dbus.ObjectPath(device), **kwargs)
    if method == 'RequestConfirmation':
        return call(dbus.ObjectPath(device), dbus.UInt32(arg), **kwargs)
    if method == 'AuthorizeService':
        return call(dbus.ObjectPath(device), SPP_UUID, **kwargs)
    return call(**kwargs)  # Release, Cancel


def _result(value):
    if value is None:
        return 'ok'
    return str(value)


def CallAgent(self, method, device, arg):
    '''Calls the default agent as bluetoothd would and waits for its answer:
    the answer as text, "ok", or "error: <D-Bus error name>".'''
    try:
        return _result(_agent_call(_manager(), method, device, arg))
    except dbus.exceptions.DBusException as e:
        return 'error: ' + str(e.get_dbus_name())


def CallAgentLater(self, method, device, arg):
    '''As CallAgent, without waiting: the call's number for AgentResult.'''
    manager = _manager()
    number = len(manager.results)
    manager.results.append('pending')

    def done(*value):
        manager.results[number] = _result(value[0] if value else None)

    def failed(e):
        manager.results[number] = 'error: ' + str(e.get_dbus_name())

    try:
        _agent_call(manager, method, device, arg, reply_handler=done, error_handler=failed)
    except dbus.exceptions.DBusException as e:
        failed(e)
    return dbus.UInt32(number)


def AgentResult(self, number):
    return _manager().results[number]


def DefaultAgent(self):
    '''The bus name of the default agent's owner, or "".'''
    manager = _manager()
    return manager.defaults[0] if manager.defaults else ''


def Agents(self):
    return dbus.Array(sorted(_manager().agents.keys()), signature='s')


def ReleaseAgents(self):
    '''Drops every agent after calling its Release, as bluetoothd does when it stops.'''
    manager = _manager()
    for owner, path in list(manager.agents.items()):
        try:
            agent = manager.connection.get_object(owner, path, introspect=False)
            agent.Release(dbus_interface=AGENT_IFACE, timeout=5)
        except dbus.exceptions.DBusException:
            pass
    manager.agents.clear()
    manager.defaults.clear()


# Devices.

def _new_device(self, adapter, address, name, class_, rssi, paired=False):
    adapter_path = '/org/bluez/' + adapter
    if adapter_path not in mockobject.objects:
        raise _error(MOCK_IFACE + '.NoSuchAdapter', 'no adapter ' + adapter)
    path = _device_path(adapter, address)
    properties = {
        'Address': dbus.String(address, variant_level=1),
        'AddressType': dbus.String('public', variant_level=1),
        # BlueZ's alias for a device that never told its name is its address.
        'Alias': dbus.String(name or address.replace(':', '-'), variant_level=1),
        'Class': dbus.UInt32(class_, variant_level=1),
        'Paired': dbus.Boolean(paired, variant_level=1),
        'Bonded': dbus.Boolean(paired, variant_level=1),
        'Trusted': dbus.Boolean(False, variant_level=1),
        'Blocked': dbus.Boolean(False, variant_level=1),
        'Connected': dbus.Boolean(False, variant_level=1),
        'LegacyPairing': dbus.Boolean(True, variant_level=1),
        'Adapter': dbus.ObjectPath(adapter_path, variant_level=1),
        'UUIDs': dbus.Array([], signature='s', variant_level=1),
    }
    if name:
        properties['Name'] = dbus.String(name, variant_level=1)
    if rssi is not None:
        properties['RSSI'] = dbus.Int16(rssi, variant_level=1)
    self.AddObject(path, DEVICE_IFACE, properties, [
        ('CancelPairing', '', '', ''),
        ('Disconnect', '', '', ''),
    ])
    mockobject.objects['/'].EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                                       [dbus.ObjectPath(path), {DEVICE_IFACE: properties}])
    return path


def AddKnownDevice(self, adapter, address, name, class_, paired):
    '''A device bluetoothd knows from earlier (its cache or a bond): no RSSI.'''
    return _new_device(self, adapter, address, name, class_, None, paired)


def SeeDevice(self, adapter, address, name, class_, rssi):
    '''The discovery sees a device: a new one is added, a known one gets its RSSI.'''
    path = _device_path(adapter, address)
    if path not in mockobject.objects:
        return _new_device(self, adapter, address, name, class_, rssi)
    device = mockobject.objects[path]
    device.props[DEVICE_IFACE]['RSSI'] = dbus.Int16(rssi, variant_level=1)
    _changed(device, DEVICE_IFACE, {'RSSI': dbus.Int16(rssi, variant_level=1)})
    return path


def ResolveName(self, adapter, address, name):
    device = mockobject.objects[_device_path(adapter, address)]
    value = dbus.String(name, variant_level=1)
    device.props[DEVICE_IFACE]['Name'] = value
    device.props[DEVICE_IFACE]['Alias'] = value
    _changed(device, DEVICE_IFACE, {'Name': value, 'Alias': value})


def SetPaired(self, adapter, address, paired):
    device = mockobject.objects[_device_path(adapter, address)]
    value = dbus.Boolean(paired, variant_level=1)
    device.props[DEVICE_IFACE]['Paired'] = value
    device.props[DEVICE_IFACE]['Bonded'] = value
    _changed(device, DEVICE_IFACE, {'Paired': value, 'Bonded': value})


# Adapters.

def _discovering(adapter, on):
    value = dbus.Boolean(on, variant_level=1)
    adapter.props[ADAPTER_IFACE]['Discovering'] = value
    _changed(adapter, ADAPTER_IFACE, {'Discovering': value})


@dbus.service.method(ADAPTER_IFACE, in_signature='', out_signature='')
def StartDiscovery(adapter):
    if not adapter.props[ADAPTER_IFACE]['Powered']:
        raise _error('org.bluez.Error.NotReady', 'Resource Not Ready')
    _discovering(adapter, True)


@dbus.service.method(ADAPTER_IFACE, in_signature='', out_signature='')
def StopDiscovery(adapter):
    _discovering(adapter, False)
    prefix = adapter.path + '/'
    for path, obj in list(mockobject.objects.items()):
        props = obj.props.get(DEVICE_IFACE, {})
        if path.startswith(prefix) and 'RSSI' in props:
            del props['RSSI']
            _changed(obj, DEVICE_IFACE, {}, ['RSSI'])


def SetPowerState(self, adapter, state):
    '''"on", "off" or "off-blocked" (rfkill), as Adapter1.PowerState.'''
    obj = mockobject.objects['/org/bluez/' + adapter]
    powered = dbus.Boolean(state == 'on', variant_level=1)
    obj.props[ADAPTER_IFACE]['Powered'] = powered
    obj.props[ADAPTER_IFACE]['PowerState'] = dbus.String(state, variant_level=1)
    _changed(obj, ADAPTER_IFACE, {'Powered': powered,
                                  'PowerState': dbus.String(state, variant_level=1)})


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='s')
def AddAdapter(self, device_name, system_name):
    path = bluez5.AddAdapter(self, device_name, system_name)
    adapter = mockobject.objects[path]
    adapter.props[ADAPTER_IFACE]['PowerState'] = dbus.String('on', variant_level=1)
    table = adapter.methods[ADAPTER_IFACE]
    for function in (StartDiscovery, StopDiscovery):
        in_sig, out_sig = table[function.__name__][:2]
        table[function.__name__] = (in_sig, out_sig, None, function)
    return path


def load(mock, parameters):
    bluez5.load(mock, parameters)
    manager = _manager()
    manager.agents = {}
    manager.defaults = []
    manager.results = []
    table = manager.methods[AGENT_MANAGER_IFACE]
    for function in (RegisterAgent, UnregisterAgent, RequestDefaultAgent):
        in_sig, out_sig = table[function.__name__][:2]
        table[function.__name__] = (in_sig, out_sig, None, function)
    mock.AddMethods(MOCK_IFACE, [
        ('AddKnownDevice', 'sssub', 's', AddKnownDevice),
        ('SeeDevice', 'sssun', 's', SeeDevice),
        ('ResolveName', 'sss', '', ResolveName),
        ('SetPaired', 'ssb', '', SetPaired),
        ('SetPowerState', 'ss', '', SetPowerState),
        ('CallAgent', 'sou', 's', CallAgent),
        ('CallAgentLater', 'sou', 'u', CallAgentLater),
        ('AgentResult', 'u', 's', AgentResult),
        ('DefaultAgent', '', 's', DefaultAgent),
        ('Agents', '', 'as', Agents),
        ('ReleaseAgents', '', '', ReleaseAgents),
    ])
