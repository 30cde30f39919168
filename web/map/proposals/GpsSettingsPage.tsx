// The GPS settings page: the road editor with the proposal lists below it.
// The owner reviews a proposal in the editor's place and names the helpers;
// a helper sees what became of their own proposals.
import { createSignal, Show } from 'solid-js';
import { useRoles } from '../../channels/roles/RoleProvider';
import { apiClient } from '../../foundation/api/apiClient';
import { GpsEditor } from '../editor/gpsEditor';
import type { EditorMode } from '../editor/screen/gpsEditorStore';
import { MyProposals } from './MyProposals';
import { OwnerProposals } from './OwnerProposals';
import type { ProposalSummary } from './proposalRecords';
import { ProposalReviewView } from './ProposalReviewView';
import { RoadHelpers } from './RoadHelpers';

export function GpsSettingsPage(props: { mode: EditorMode }) {
  return (
    <Show when={props.mode === 'owner'} fallback={<HelperPage />}>
      <OwnerPage />
    </Show>
  );
}

function OwnerPage() {
  const roles = useRoles();
  const [reviewing, setReviewing] = createSignal<ProposalSummary | null>(null);
  void roles.loadUsers();
  const ownerId = () => {
    const id = roles.me()?.id;
    return id === undefined || id === null ? undefined : String(id);
  };
  return (
    <div class="flex flex-col gap-6">
      <Show when={reviewing()} keyed fallback={<GpsEditor mode="owner" />}>
        {(proposal) => (
          <ProposalReviewView id={proposal.id} service={apiClient} onClose={() => setReviewing(null)} />
        )}
      </Show>
      <OwnerProposals service={apiClient} onReview={setReviewing} />
      <RoadHelpers service={apiClient} users={roles.users()} ownerId={ownerId()} />
    </div>
  );
}

function HelperPage() {
  return (
    <div class="flex flex-col gap-6">
      <GpsEditor mode="helper" />
      <MyProposals service={apiClient} />
    </div>
  );
}
