// The MDT, the officer's terminal: plate search, people records, fines and the active calls, each behind its
// own right, over the whole window (or as a page of the mobile layout with `embedded`).
import { createComputed, createSignal, For, onCleanup, onMount, Show, type JSX } from 'solid-js';
import { useRoles } from '../channels/roles/RoleProvider';
import { apiClient } from '../foundation/api/apiClient';
import { IconButton, TabButton } from '../foundation/uiKit/buttons';
import { EmptyState } from '../foundation/uiKit/layout';
import { useI18n } from '../i18n/I18nProvider';
import type { TextKey } from '../i18n/keys';
import { useMapAreas } from '../map/mapAreasStore';
import { useChat } from '../voice/realtime/ChatProvider';
import { CallsSection } from './mdt/CallsSection';
import { fineCatalogue, type FineCatalogue } from './mdt/fineCatalogue';
import { FineSection } from './mdt/FineSection';
import { permittedSections, type MdtSection } from './mdt/mdtSections';
import { mdtSampleStore } from './mdt/mdtSampleStore';
import { PeopleSection } from './mdt/PeopleSection';
import { PlatesSection } from './mdt/PlatesSection';

/** The map teams whose name the interface translates. */
const KNOWN_TEAMS = ['police', 'sheriff', 'fire', 'ems', 'dot'] as const;

/** Below this width the lists and their details are shown one at a time. */
const SIDE_BY_SIDE_MIN_PX = 640;

export interface MdtViewProps {
  /** The member's own name; "Agente" without one. */
  officerName?: string;
  /** The member's own map team; "Police" without one. */
  officerTeam?: string;
  /** A page of the mobile layout rather than a panel over the whole window. */
  embedded?: boolean;
  onClose: () => void;
  listVehicles?: () => Promise<unknown>;
  catalogue?: FineCatalogue;
}

export function MdtView(props: MdtViewProps) {
  const { t } = useI18n();
  const chat = useChat();
  const roles = useRoles();
  const areas = useMapAreas();
  const officerName = () => props.officerName || 'Agente';
  const officerTeam = () => props.officerTeam || 'Police';
  // The chip names the team in the interface language; a team the app does not know keeps its own name.
  const teamText = () => {
    const team = officerTeam().toLowerCase();
    return (KNOWN_TEAMS as readonly string[]).includes(team)
      ? t(`mdt.team.${team}` as TextKey)
      : officerTeam();
  };
  const sections = () => permittedSections(roles.can);

  // The chosen section stays while it is permitted; when its right goes, the first permitted one takes over.
  const [section, setSection] = createSignal<MdtSection | null>(null);
  createComputed(() => {
    const open = sections();
    const current = section();
    if (current === null || !open.includes(current)) setSection(open[0] ?? null);
  });
  const [citizenId, setCitizenId] = createSignal<string | null>(null);
  const [recipientId, setRecipientId] = createSignal<string | null>(null);
  const openRecord = (id: string) => {
    setCitizenId(id);
    setSection('people');
  };
  const issueFine = (id: string) => {
    setRecipientId(id);
    setSection('fine');
  };
  const permitted = (wanted: MdtSection) => sections().includes(wanted);

  const [width, setWidth] = createSignal(0);
  const narrow = () => width() > 0 && width() < SIDE_BY_SIDE_MIN_PX;
  let root!: HTMLDivElement;
  onMount(() => {
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setWidth(root.clientWidth));
    observer.observe(root);
    setWidth(root.clientWidth);
    onCleanup(() => observer.disconnect());
  });

  onMount(() => {
    if (props.embedded) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') props.onClose();
    };
    window.addEventListener('keydown', onKeyDown);
    onCleanup(() => window.removeEventListener('keydown', onKeyDown));
  });

  // Every permitted section stays mounted while the MDT is open, so that its searches, choices and the fine
  // draft are kept when the officer looks at another section; the plates load once.
  const panel = (wanted: MdtSection, content: () => JSX.Element) => (
    <Show when={permitted(wanted)}>
      <div
        id={`mdt-section-${wanted}`}
        role="tabpanel"
        data-mdt-section={wanted}
        hidden={section() !== wanted}
        class="flex min-h-0 flex-1 flex-col"
      >
        {content()}
      </div>
    </Show>
  );

  return (
    <div
      ref={root}
      data-view="mdt"
      data-mdt-width={narrow() ? 'narrow' : 'wide'}
      class="flex h-full w-full min-w-0 flex-col bg-raised text-fg"
    >
      <header class="flex shrink-0 items-center gap-3 border-b border-fg/10 px-4 py-2">
        <span class="rounded bg-sky-700 px-2 py-0.5 text-xs font-bold uppercase tracking-wide text-white">
          {teamText()}
        </span>
        <span class="text-sm font-semibold">{t('mdt.officer', { name: officerName() })}</span>
        <Show when={!props.embedded}>
          <IconButton class="ml-auto" title={t('mdt.close')} onClick={() => props.onClose()}>
            ✕
          </IconButton>
        </Show>
      </header>
      <Show
        when={sections().length > 0}
        fallback={<EmptyState class="flex-1" title={t('mdt.noAccessTitle')} hint={t('mdt.noAccessHint')} />}
      >
        <nav role="tablist" class="flex shrink-0 border-b border-fg/10 px-2">
          <For each={sections()}>
            {(entry) => (
              <TabButton
                label={t(`mdt.tab.${entry}`)}
                active={section() === entry}
                controls={`mdt-section-${entry}`}
                onClick={() => setSection(entry)}
              />
            )}
          </For>
        </nav>
        {panel('plates', () => (
          <PlatesSection
            narrow={narrow()}
            store={mdtSampleStore}
            listVehicles={props.listVehicles ?? apiClient.listVehicles}
            openRecord={permitted('people') ? openRecord : undefined}
          />
        ))}
        {panel('people', () => (
          <PeopleSection
            narrow={narrow()}
            store={mdtSampleStore}
            citizenId={citizenId}
            setCitizenId={setCitizenId}
            issueFine={permitted('fine') ? issueFine : undefined}
          />
        ))}
        {panel('fine', () => (
          <FineSection
            narrow={narrow()}
            store={mdtSampleStore}
            catalogue={props.catalogue ?? fineCatalogue}
            officerName={officerName()}
            recipientId={recipientId}
            setRecipientId={setRecipientId}
            openRecord={permitted('people') ? openRecord : undefined}
          />
        ))}
        {panel('calls', () => (
          <CallsSection narrow={narrow()} chat={chat} areas={areas} officerTeam={officerTeam()} />
        ))}
      </Show>
    </div>
  );
}
