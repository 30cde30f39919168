// The duty status form inside the duty popover: status, the unit's plate (with the registered vehicles as
// suggestions), vehicle, colour and notes, the member's presets, and the two ways out: set the status or go back
// to available. While the realtime socket is down nothing can be sent, and what was typed stays.
import { createSignal, createUniqueId, For, Show, untrack } from 'solid-js';
import { Button, SecondaryButton } from '../foundation/uiKit/buttons';
import { Field, TextInput } from '../foundation/uiKit/fields';
import { fieldClass } from '../foundation/uiKit/styles';
import { useI18n } from '../i18n/I18nProvider';
import type { DutyStatusInput } from '../voice/realtime/chatStore';
import { text, type Frame } from '../voice/realtime/fields';
import type { DutyChat } from './dispatchChat';
import { DutyPresetList } from './DutyPresetList';
import type { DutyPresets } from './dutyPresets';
import { createVehicleLookup } from './vehicleLookup';
import { hexColor, plateSuggestions, type Vehicle } from './vehicles';

interface VehicleColor {
  hex?: string;
  name?: string;
}

/** The text fields, trimmed, with the blank ones left out. */
function filledFields<K extends string>(fields: Record<K, string>): Partial<Record<K, string>> {
  const filled: Partial<Record<K, string>> = {};
  for (const [key, value] of Object.entries(fields) as [K, string][]) {
    const trimmed = value.trim();
    if (trimmed) filled[key] = trimmed;
  }
  return filled;
}

const colorOf = (hex: unknown, name: unknown): VehicleColor | null => {
  const color: VehicleColor = { hex: hexColor(hex), name: text(name) || undefined };
  return color.hex || color.name ? color : null;
};

export function DutyForm(props: {
  chat: DutyChat;
  entry: Frame | undefined;
  presets: DutyPresets;
  listVehicles: () => Promise<unknown>;
  onDone: () => void;
}) {
  const { t } = useI18n();
  const entry = untrack(() => props.entry) ?? {};
  const [status, setStatus] = createSignal(text(entry.status) ?? '');
  const [plate, setPlate] = createSignal(text(entry.plate) ?? '');
  const [vehicle, setVehicle] = createSignal(text(entry.vehicle) ?? '');
  const [notes, setNotes] = createSignal(text(entry.notes) ?? '');
  const [color, setColor] = createSignal(colorOf(entry.vehicleColor, entry.vehicleColorName));
  const [plateFocused, setPlateFocused] = createSignal(false);
  const plateId = createUniqueId();

  const takeVehicle = (found: Vehicle) => {
    setVehicle(found.name);
    setColor(colorOf(found.colorHex, found.colorName));
  };
  const { vehicles, lookUp } = createVehicleLookup(props.listVehicles, takeVehicle);
  const typePlate = (typed: string) => {
    setPlate(typed);
    lookUp(typed);
  };
  const choose = (found: Vehicle) => {
    setPlate(found.plate);
    takeVehicle(found);
  };
  const typeVehicle = (typed: string) => {
    setVehicle(typed);
    setColor(null);
  };
  const suggestions = () => (plateFocused() ? plateSuggestions(vehicles(), plate()) : []);

  const canSend = () => props.chat.connected();
  const hasStatus = () => status().trim() !== '';
  const sendTitle = () => (canSend() ? undefined : t('chat.reconnecting'));
  const details = () => filledFields({ plate: plate(), vehicle: vehicle(), notes: notes() });

  function setDuty() {
    const shown = color();
    const sent: DutyStatusInput = { status: status().trim(), ...details() };
    if (shown?.hex) sent.vehicleColor = shown.hex;
    if (shown?.name) sent.vehicleColorName = shown.name;
    props.chat.setDutyStatus(sent);
    props.onDone();
  }
  function setAvailable() {
    props.chat.setDutyStatus({ status: 'available' });
    props.onDone();
  }

  return (
    <div class="flex flex-col gap-2">
      <DutyPresetList
        presets={props.presets}
        canSaveCurrent={hasStatus()}
        onApply={(preset) => {
          setStatus(preset.label);
          if (preset.plate) typePlate(preset.plate);
          if (preset.vehicle) setVehicle(preset.vehicle);
          if (preset.notes) setNotes(preset.notes);
        }}
        onSaveCurrent={() => props.presets.addPreset({ label: status().trim(), ...details() })}
      />
      <TextInput
        label={t('duty.statusLabel')}
        placeholder={t('duty.statusPlaceholder')}
        value={status()}
        onInput={setStatus}
      />
      <Field id={plateId} label={t('duty.plate')} class="relative">
        <input
          id={plateId}
          type="text"
          value={plate()}
          onInput={(event) => typePlate(event.currentTarget.value)}
          onFocus={() => setPlateFocused(true)}
          onBlur={() => setPlateFocused(false)}
          class={fieldClass}
        />
        <Show when={suggestions().length > 0}>
          <ul
            role="listbox"
            class="absolute inset-x-0 top-full z-10 rounded-md border border-fg/10 bg-raised shadow-lg"
          >
            <For each={suggestions()}>
              {(found) => (
                <li
                  role="option"
                  aria-selected="false"
                  // Chosen on the press, before the plate field's blur takes the list away.
                  onMouseDown={(event) => {
                    event.preventDefault();
                    choose(found);
                  }}
                  class="cursor-pointer px-3 py-1.5 text-sm hover:bg-fg/10"
                >
                  <span class="font-mono">{found.plate}</span> · {found.name}
                </li>
              )}
            </For>
          </ul>
        </Show>
      </Field>
      <TextInput label={t('duty.vehicle')} value={vehicle()} onInput={typeVehicle} />
      <Show when={color()}>
        {(shown) => (
          <div data-testid="duty-color" class="flex items-center gap-2 text-sm">
            <span class="text-xs text-fg-muted">{t('duty.color')}</span>
            <Show when={shown().hex}>
              {(hex) => <span class="size-4 rounded border border-fg/20" style={{ background: hex() }} />}
            </Show>
            <span>{shown().name ?? shown().hex}</span>
          </div>
        )}
      </Show>
      <TextInput label={t('duty.notes')} value={notes()} onInput={setNotes} />
      <div class="flex justify-between gap-2">
        <SecondaryButton disabled={!canSend()} title={sendTitle()} onClick={setAvailable}>
          {t('duty.available')}
        </SecondaryButton>
        <Button disabled={!canSend() || !hasStatus()} title={sendTitle()} onClick={setDuty}>
          {t('duty.set')}
        </Button>
      </div>
    </div>
  );
}
