// The overlay settings page: which overlays show over the game, a clickable preview of where they sit, and
// each overlay's own settings. The settings window mounts it and closes itself through `onClose`.
import { createMemo, createSignal, Show, type JSX, type ParentProps } from 'solid-js';
import { can, type MemberRights } from '../channels/permissions';
import {
  Button,
  Card,
  PresetChips,
  SecondaryButton,
  SettingRow,
  SegmentedControl,
  SliderRow,
  Switch,
} from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';
import { gpsVoicePack } from '../map/gpsVoicePack';
import { isDesktopHost } from '../platform/desktopHost';
import { useTheme } from '../preferences/ThemeProvider';
import type { SlotKind } from './overlayEventBus';
import { previewLayout, type SavedFractions } from './overlayLayout';
import { OverlayPreview, type PreviewItem } from './OverlayPreview';

type SectionId = 'voice' | 'alerts' | 'info' | 'minimap' | 'gps';

type MapMode = 'fixed' | 'follow' | 'interactive';
type GpsLayout = 'separate' | 'gpsInMap' | 'mapInGps';

const alertSeconds = [3, 5, 10, 15];
const followZooms = [2, 4, 8, 12, 16];
const gpsZooms = [6, 7, 10, 14];

const seconds = (value: number) => `${value} s`;
const zoom = (value: number) => `${value}×`;
const presets = (values: number[], format: (value: number) => string) =>
  values.map((value) => ({ value, label: format(value) }));

type SwitchName =
  | 'overlayEnabled'
  | 'alertOverlayEnabled'
  | 'mapOverlayEnabled'
  | 'gpsOverlayEnabled'
  | 'streetOverlayEnabled'
  | 'respondingOverlayEnabled'
  | 'boloOverlayEnabled';

interface OverlaySwitch {
  kind: SlotKind;
  labelKey: string;
  section: SectionId;
  pref: SwitchName;
  setter: `set${Capitalize<SwitchName>}`;
}

const overlaySwitches: OverlaySwitch[] = [
  {
    kind: 'voice',
    labelKey: 'settings.appearance.voiceOverlay',
    section: 'voice',
    pref: 'overlayEnabled',
    setter: 'setOverlayEnabled',
  },
  {
    kind: 'alert',
    labelKey: 'settings.appearance.eventAlerts',
    section: 'alerts',
    pref: 'alertOverlayEnabled',
    setter: 'setAlertOverlayEnabled',
  },
  {
    kind: 'map',
    labelKey: 'settings.overlays.minimap',
    section: 'minimap',
    pref: 'mapOverlayEnabled',
    setter: 'setMapOverlayEnabled',
  },
  {
    kind: 'gps',
    labelKey: 'settings.appearance.gps',
    section: 'gps',
    pref: 'gpsOverlayEnabled',
    setter: 'setGpsOverlayEnabled',
  },
  {
    kind: 'street',
    labelKey: 'settings.overlays.street',
    section: 'info',
    pref: 'streetOverlayEnabled',
    setter: 'setStreetOverlayEnabled',
  },
  {
    kind: 'responding',
    labelKey: 'settings.overlays.responding',
    section: 'info',
    pref: 'respondingOverlayEnabled',
    setter: 'setRespondingOverlayEnabled',
  },
  {
    kind: 'bolo',
    labelKey: 'settings.overlays.bolo',
    section: 'info',
    pref: 'boloOverlayEnabled',
    setter: 'setBoloOverlayEnabled',
  },
];

const switchOf = (kind: SlotKind) => overlaySwitches.find((entry) => entry.kind === kind)!;

function Section(props: ParentProps<{ title: string; ref: (element: HTMLElement) => void; id: SectionId }>) {
  return (
    <section ref={props.ref} data-overlay-section={props.id} class="scroll-mt-4">
      <Card>
        <h3 class="mb-1 text-sm font-semibold text-fg">{props.title}</h3>
        <div class="divide-y divide-black/5 dark:divide-white/5">{props.children}</div>
      </Card>
    </section>
  );
}

// What the spoken-guidance test says: "in 200 metres, turn right", a prompt of the guidance itself.
const gpsVoiceTestPhrases = ['turn.200.right.'];

export function OverlaySettings(props: { member: MemberRights | null | undefined; onClose: () => void }) {
  const { t, locale } = useI18n();
  const theme = useTheme();
  // The voice pack of the interface language says a turn at the volume set, as guidance would.
  const testGpsVoice = async () => {
    const pack = gpsVoicePack();
    await pack.loadVoicePack(locale() === 'en' ? 'en' : 'es');
    pack.playPhrases(gpsVoiceTestPhrases, theme.gpsVoiceVolume() / 100);
  };
  const inHost = isDesktopHost();
  const sections: Partial<Record<SectionId, HTMLElement>> = {};
  const [advancedOpen, setAdvancedOpen] = createSignal(false);

  const canViewMap = () => can(props.member, 'View Map');
  const canViewBolo = () => can(props.member, 'View BOLO') || can(props.member, 'Manage BOLO');
  // A GPS merged into a mini map that is shown has no window of its own.
  const gpsHasOwnBox = () => inHost && !(theme.gpsMapMerged() && canViewMap() && theme.mapOverlayEnabled());
  const hasBox = (kind: SlotKind) =>
    kind === 'map' ? canViewMap() : kind === 'bolo' ? canViewBolo() : kind === 'gps' ? gpsHasOwnBox() : true;

  const saved = (): SavedFractions => ({
    voice: theme.voiceOverlayPos(),
    map: theme.mapOverlayPos(),
    alert: theme.alertOverlayPos(),
    gps: theme.gpsOverlayPos(),
    street: theme.streetOverlayPos(),
    responding: theme.respondingOverlayPos(),
    bolo: theme.boloOverlayPos(),
  });
  const boxes = createMemo(() =>
    previewLayout(
      {
        mapSizePct: theme.mapOverlaySize(),
        gpsSizePct: theme.gpsOverlaySize(),
        gpsMode: theme.gpsOverlayMode(),
        voiceScale: theme.voiceOverlayScale(),
        alertScale: theme.alertOverlayScale(),
        streetScale: theme.streetOverlayScale(),
        respondingScale: theme.respondingOverlayScale(),
        boloScale: theme.boloOverlayScale(),
      },
      saved(),
    ),
  );

  const openSection = (id: SectionId) => sections[id]?.scrollIntoView({ behavior: 'smooth', block: 'start' });
  const isOn = (entry: OverlaySwitch) => theme[entry.pref]();
  const setOn = (entry: OverlaySwitch, on: boolean) => theme[entry.setter](on);
  const items = createMemo(() =>
    overlaySwitches
      .filter((entry) => hasBox(entry.kind))
      .map((entry): PreviewItem => ({
        kind: entry.kind,
        label: t(entry.labelKey),
        get on() {
          return isOn(entry);
        },
        toggle: () => setOn(entry, !isOn(entry)),
        openSection: () => openSection(entry.section),
      })),
  );

  const editLayout = () => {
    window.dispatchEvent(new CustomEvent('tolvo:edit-overlay'));
    props.onClose();
  };

  const switchRow = (
    id: string,
    title: string,
    on: () => boolean,
    set: (on: boolean) => void,
    desc?: string,
  ) => (
    <SettingRow id={id} title={title} desc={desc}>
      <Switch checked={on()} onChange={() => set(!on())} label={title} />
    </SettingRow>
  );
  const overlayRow = (kind: SlotKind, descKey: string): JSX.Element => {
    const entry = switchOf(kind);
    return switchRow(
      `overlays.${kind === 'alert' ? 'alerts' : kind}`,
      t(entry.labelKey),
      () => isOn(entry),
      (on) => setOn(entry, on),
      t(descKey),
    );
  };
  const column = (id: string, title: string, control: JSX.Element) => (
    <div data-setting-id={id} class="py-3">
      <div class="mb-2 text-sm font-medium text-fg">{title}</div>
      {control}
    </div>
  );

  const mapMode = (): MapMode =>
    theme.mapOverlayFollow() ? 'follow' : theme.mapOverlayInteractive() ? 'interactive' : 'fixed';
  const setMapMode = (mode: MapMode) => {
    if (mode === 'follow') theme.setMapOverlayFollow(true);
    else if (mode === 'interactive') theme.setMapOverlayInteractive(true);
    else {
      theme.setMapOverlayFollow(false);
      theme.setMapOverlayInteractive(false);
    }
  };
  const gpsLayout = (): GpsLayout =>
    theme.gpsMapMerged() ? 'gpsInMap' : theme.gpsMapInGps() ? 'mapInGps' : 'separate';
  const setGpsLayout = (layout: GpsLayout) => {
    if (layout === 'gpsInMap') theme.setGpsMapMerged(true);
    else if (layout === 'mapInGps') theme.setGpsMapInGps(true);
    else {
      theme.setGpsMapMerged(false);
      theme.setGpsMapInGps(false);
    }
  };

  return (
    <div class="flex flex-col gap-4">
      <Card>
        <h3 class="text-sm font-semibold text-fg">{t('settings.overlays.previewTitle')}</h3>
        <p class="mb-3 mt-0.5 text-xs text-fg-muted">{t('settings.overlays.previewControls')}</p>
        <OverlayPreview items={items()} boxes={boxes()} />
        <div data-setting-id="overlays.layout" class="mt-3 flex flex-wrap items-center gap-2">
          <Button onClick={editLayout}>{t('settings.appearance.editLayoutBtn')}</Button>
          <SecondaryButton onClick={() => theme.resetOverlayLayout()}>
            {t('settings.appearance.resetLayout')}
          </SecondaryButton>
        </div>
      </Card>

      <Section
        id="voice"
        ref={(element) => (sections.voice = element)}
        title={t('settings.appearance.voiceOverlay')}
      >
        {overlayRow('voice', 'settings.appearance.voiceOverlayDesc')}
        {switchRow(
          'overlays.voiceChannel',
          t('settings.overlays.voiceChannel'),
          theme.voiceOverlayShowChannel,
          theme.setVoiceOverlayShowChannel,
          t('settings.overlays.voiceChannelDesc'),
        )}
      </Section>

      <Section
        id="alerts"
        ref={(element) => (sections.alerts = element)}
        title={t('settings.appearance.eventAlerts')}
      >
        {overlayRow('alert', 'settings.appearance.eventAlertsDesc')}
        {column(
          'overlays.alertDuration',
          t('settings.appearance.alertDuration'),
          <PresetChips
            label={t('settings.appearance.alertDuration')}
            presets={presets(alertSeconds, seconds)}
            value={theme.alertOverlayDurationMs() / 1000}
            onChange={(value) => theme.setAlertOverlayDurationMs(value * 1000)}
            custom={{ min: 2, max: 20, step: 1, format: seconds }}
            customLabel={t('settings.overlays.custom')}
          />,
        )}
        {switchRow(
          'overlays.teamOnly',
          t('settings.appearance.teamOnly'),
          theme.teamCallsOnly,
          theme.setTeamCallsOnly,
          t('settings.appearance.teamOnlyDesc'),
        )}
      </Section>

      <Section
        id="info"
        ref={(element) => (sections.info = element)}
        title={t('settings.overlays.infoGroup')}
      >
        {overlayRow('street', 'settings.overlays.streetDesc')}
        {overlayRow('responding', 'settings.overlays.respondingDesc')}
        {overlayRow('bolo', 'settings.overlays.boloDesc')}
      </Section>

      <Section
        id="minimap"
        ref={(element) => (sections.minimap = element)}
        title={t('settings.overlays.minimap')}
      >
        {overlayRow('map', 'settings.appearance.mapOverlayDesc')}
        {switchRow(
          'overlays.mapCompass',
          t('settings.appearance.mapCompass'),
          theme.mapOverlayCompass,
          theme.setMapOverlayCompass,
          t('settings.appearance.mapCompassDesc'),
        )}
        <SettingRow
          id="overlays.mapSelfMarker"
          title={t('settings.overlays.selfMarker')}
          desc={t('settings.overlays.selfMarkerDesc')}
        >
          <SegmentedControl
            label={t('settings.overlays.selfMarker')}
            size="sm"
            value={theme.selfMarker()}
            onChange={theme.setSelfMarker}
            options={[
              { value: 'dot', label: t('settings.overlays.selfMarkerDot') },
              { value: 'arrow', label: t('settings.overlays.selfMarkerArrow') },
            ]}
          />
        </SettingRow>
        {column(
          'overlays.mapMode',
          t('settings.overlays.mapMode'),
          <>
            <SegmentedControl
              label={t('settings.overlays.mapMode')}
              full
              value={mapMode()}
              onChange={setMapMode}
              options={[
                { value: 'fixed', label: t('settings.overlays.mapFixed') },
                { value: 'follow', label: t('settings.overlays.mapFollow') },
                { value: 'interactive', label: t('settings.overlays.mapInteractive') },
              ]}
            />
            <p class="mt-1.5 text-xs text-fg-muted">{t(`settings.overlays.mapModeDesc.${mapMode()}`)}</p>
          </>,
        )}
        <Show when={mapMode() === 'follow'}>
          {column(
            'overlays.mapFollowZoom',
            t('settings.appearance.mapFollowZoom'),
            <PresetChips
              label={t('settings.appearance.mapFollowZoom')}
              presets={presets(followZooms, zoom)}
              value={theme.mapOverlayFollowZoom()}
              onChange={theme.setMapOverlayFollowZoom}
              custom={{ min: 1, max: 24, step: 0.5, format: zoom }}
              customLabel={t('settings.overlays.custom')}
            />,
          )}
        </Show>
      </Section>

      <Show when={inHost}>
        <Section id="gps" ref={(element) => (sections.gps = element)} title={t('settings.appearance.gps')}>
          {overlayRow('gps', 'settings.appearance.gpsDesc')}
          {column(
            'overlays.gpsMerged',
            t('settings.overlays.gpsMerged'),
            <>
              <SegmentedControl
                label={t('settings.overlays.gpsMerged')}
                full
                value={gpsLayout()}
                onChange={setGpsLayout}
                options={[
                  { value: 'separate', label: t('settings.overlays.gpsLayoutSeparate') },
                  { value: 'gpsInMap', label: t('settings.overlays.gpsLayoutGpsInMap') },
                  { value: 'mapInGps', label: t('settings.overlays.gpsLayoutMapInGps') },
                ]}
              />
              <p class="mt-1.5 text-xs text-fg-muted">
                {t(`settings.overlays.gpsLayoutDesc.${gpsLayout()}`)}
              </p>
            </>,
          )}
          {column(
            'overlays.gpsMode',
            t('settings.appearance.gpsMode'),
            <SegmentedControl
              label={t('settings.appearance.gpsMode')}
              full
              value={theme.gpsOverlayMode()}
              onChange={theme.setGpsOverlayMode}
              options={[
                { value: 'full', label: t('settings.appearance.gpsModeFull') },
                { value: 'directions', label: t('settings.appearance.gpsModeDirections') },
                { value: 'map', label: t('settings.appearance.gpsModeMap') },
              ]}
            />,
          )}
          {column(
            'overlays.gpsZoom',
            t('settings.appearance.gpsZoom'),
            <PresetChips
              label={t('settings.appearance.gpsZoom')}
              presets={presets(gpsZooms, zoom)}
              value={theme.gpsOverlayZoom()}
              onChange={theme.setGpsOverlayZoom}
              custom={{ min: 5, max: 22, step: 0.5, format: zoom }}
              customLabel={t('settings.overlays.custom')}
            />,
          )}
          {switchRow(
            'overlays.gpsVoice',
            t('settings.overlays.gpsVoice'),
            theme.gpsVoice,
            theme.setGpsVoice,
            t('settings.overlays.gpsVoiceDesc'),
          )}
          <Show when={theme.gpsVoice()}>
            <SettingRow id="overlays.gpsVoiceVolume" title={t('settings.overlays.gpsVoiceVolume')}>
              <SliderRow
                label={t('settings.overlays.gpsVoiceVolume')}
                value={theme.gpsVoiceVolume()}
                min={0}
                max={100}
                step={5}
                format={(value) => `${value}%`}
                onInput={theme.setGpsVoiceVolume}
              />
              <SecondaryButton onClick={() => void testGpsVoice()}>
                {t('settings.voice.soundTest')}
              </SecondaryButton>
            </SettingRow>
          </Show>
          <div class="py-2">
            <SecondaryButton aria-expanded={advancedOpen()} onClick={() => setAdvancedOpen(!advancedOpen())}>
              {t(advancedOpen() ? 'settings.advanced.hide' : 'settings.advanced.show')}
            </SecondaryButton>
          </div>
          <Show when={advancedOpen()}>
            {switchRow(
              'overlays.gpsAutoReroute',
              t('settings.overlays.gpsAutoReroute'),
              theme.gpsAutoReroute,
              theme.setGpsAutoReroute,
              t('settings.overlays.gpsAutoRerouteDesc'),
            )}
            {switchRow(
              'overlays.gpsUnits',
              t('settings.overlays.gpsUnits'),
              theme.gpsShowUnits,
              theme.setGpsShowUnits,
              t('settings.overlays.gpsUnitsDesc'),
            )}
            {switchRow(
              'overlays.gpsAlways',
              t('settings.appearance.gpsAlways'),
              theme.gpsOverlayAlways,
              theme.setGpsOverlayAlways,
              t('settings.appearance.gpsAlwaysDesc'),
            )}
            {switchRow(
              'overlays.gpsTilt',
              t('settings.appearance.gpsTilt'),
              theme.gpsOverlayTilt,
              theme.setGpsOverlayTilt,
              t('settings.appearance.gpsTiltDesc'),
            )}
            {switchRow(
              'overlays.gpsHeadingUp',
              t('settings.appearance.gpsHeadingUp'),
              theme.gpsOverlayHeadingUp,
              theme.setGpsOverlayHeadingUp,
              t('settings.appearance.gpsHeadingUpDesc'),
            )}
            {column(
              'overlays.gpsTheme',
              t('settings.appearance.gpsTheme'),
              <SegmentedControl
                label={t('settings.appearance.gpsTheme')}
                value={theme.gpsOverlayTheme()}
                onChange={theme.setGpsOverlayTheme}
                options={[
                  { value: 'modern', label: t('settings.appearance.gpsThemeModern') },
                  { value: 'tactical', label: t('settings.appearance.gpsThemeTactical') },
                  { value: 'minimal', label: t('settings.appearance.gpsThemeMinimal') },
                ]}
              />,
            )}
          </Show>
        </Section>
      </Show>
    </div>
  );
}
