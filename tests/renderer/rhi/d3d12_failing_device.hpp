/*
 * Implements the whole ID3D12Device8 interface without a driver or GPU, so that error paths can be
 * run on purpose. A test sets the failure code and build sizes, hands the device to the code under
 * test, then reads back the public record fields. Most methods ignore their arguments; a few copy
 * the description they were given before they answer, and the two state object calls share one
 * private recorder. Nothing is locked, so calls and reads belong on one thread.
 */
#pragma once

// A device whose every call fails: what a back-end object does when the
// native call it makes fails. Creation calls answer `failure`; queries answer
// zero records, one node, a 32-byte descriptor increment, custom heap
// properties and the build sizes a test sets. Written out from
// the cross compiler's view of the device interface.

#include "d3d12/d3d12_common.hpp"

#include <string>
#include <vector>

namespace kestra::test {

// The interface is released through Release, never deleted through its base.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class FailingD3D12Device final : public ID3D12Device8 {
public:
    // Tests may change this to try another error. It has to stay a failing code: with a success
    // code the creation calls would report an object while leaving the caller's pointer unwritten.
    HRESULT failure = E_OUTOFMEMORY;
    // Starts at one, the reference held by whoever made the device. A test can compare it before
    // and after to see whether an object gave back the references it took.
    ULONG references = 1;
    // The sizes a build query answers, and what it was last asked.
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO prebuildAnswer = {};
    // A plain copy of the struct, so its geometry pointer still refers to the caller's array and
    // may be followed only while that array lives.
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS lastBuildInputs = {};
    // What creation calls were asked, for the tests to read back.
    std::vector<D3D12_COMMAND_QUEUE_DESC> queueDescs;
    // One entry per CreateFence call, in call order, so the size also tells how many fences were
    // asked for.
    std::vector<UINT64> fenceInitialValues;
    std::uint32_t graphicsPipelineCalls = 0;
    std::uint32_t computePipelineCalls = 0;
    // Holds the latest request alone and stays zeroed until the first one arrives.
    D3D12_QUERY_HEAP_DESC lastQueryHeapDesc = {};
    // Types of the subobjects of the last state object, and its flags and
    // whether it was an addition.
    std::vector<D3D12_STATE_SUBOBJECT_TYPE> lastSubobjectTypes;
    // Names are held as strings of their own, because the pointers in a state object description
    // need not outlive the call.
    std::vector<std::wstring> lastShaderConfigExports;
    // Takes the names of each association whose target is not a raytracing shader config, whatever
    // the type of that target.
    std::vector<std::wstring> lastLocalSignatureExports;
    // False also before the first state object call; a non-empty type list shows that a call with
    // subobjects has been made.
    bool lastStateObjectWasAddition = false;

    // No other interface is offered, not even IUnknown, so a caller probing for a newer device
    // version finds none. The result pointer is cleared, as COM asks of a failed query, and must
    // not be null itself. The reference count stays as it was.
    HRESULT STDMETHODCALLTYPE QueryInterface(const IID& riid, void** ppvObject) override {
        // The cast to void marks a parameter as unused on purpose and keeps the compiler's warning
        // quiet; the same form is used throughout the class.
        static_cast<void>(riid);
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    // A plain increment, not an atomic one, so references should be taken and dropped on one
    // thread.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Reaching zero deletes nothing, so the device can live on the stack and its records can be
    // read after the last release. One release too many wraps the unsigned count to its largest
    // value.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    // The size is not written either, so a caller asking first for the needed length learns
    // nothing from it.
    HRESULT STDMETHODCALLTYPE GetPrivateData(const GUID& guid, UINT* pDataSize, void* pData) override {
        static_cast<void>(guid);
        static_cast<void>(pDataSize);
        static_cast<void>(pData);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE SetPrivateData(const GUID& guid, UINT DataSize, const void* pData) override {
        static_cast<void>(guid);
        static_cast<void>(DataSize);
        static_cast<void>(pData);
        return failure;
    }
    // No reference is taken on the interface passed in, so its owner's count stays balanced.
    HRESULT STDMETHODCALLTYPE SetPrivateDataInterface(const GUID& guid, const IUnknown* pData) override {
        static_cast<void>(guid);
        static_cast<void>(pData);
        return failure;
    }
    // The name is not kept. Code that treats names as a debugging aid can be seen here to carry on
    // after the error.
    HRESULT STDMETHODCALLTYPE SetName(LPCWSTR Name) override {
        static_cast<void>(Name);
        return failure;
    }
    // One node stands for a single GPU, the common case, in which node masks are 0 or 1.
    UINT STDMETHODCALLTYPE GetNodeCount() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateCommandQueue(const D3D12_COMMAND_QUEUE_DESC* pDesc, const IID& riid,
                                                 void** ppCommandQueue) override {
        // The description is copied before the failure is returned, so a test can check the type,
        // priority and flags of a queue that was never made. It is read without a check and must
        // not be null.
        queueDescs.push_back(*pDesc);
        static_cast<void>(riid);
        static_cast<void>(ppCommandQueue);
        return failure;
    }
    // No allocator is written, so whatever the caller's pointer held before the call is still
    // there afterwards.
    HRESULT STDMETHODCALLTYPE CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE type, const IID& riid,
                                                     void** ppCommandAllocator) override {
        static_cast<void>(type);
        static_cast<void>(riid);
        static_cast<void>(ppCommandAllocator);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE CreateGraphicsPipelineState(const D3D12_GRAPHICS_PIPELINE_STATE_DESC* pDesc,
                                                          const IID& riid, void** ppPipelineState) override {
        static_cast<void>(pDesc);
        computePipelineCalls++;
        graphicsPipelineCalls++;
        static_cast<void>(riid);
        static_cast<void>(ppPipelineState);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE CreateComputePipelineState(const D3D12_COMPUTE_PIPELINE_STATE_DESC* pDesc,
                                                         const IID& riid, void** ppPipelineState) override {
        static_cast<void>(pDesc);
        static_cast<void>(riid);
        static_cast<void>(ppPipelineState);
        return failure;
    }
    // The allocator and initial state are not looked at, so null will do for both, which matters
    // as this device never supplies either.
    HRESULT STDMETHODCALLTYPE CreateCommandList(UINT nodeMask, D3D12_COMMAND_LIST_TYPE type,
                                                ID3D12CommandAllocator* pCommandAllocator,
                                                ID3D12PipelineState* pInitialState, const IID& riid,
                                                void** ppCommandList) override {
        static_cast<void>(nodeMask);
        static_cast<void>(type);
        static_cast<void>(pCommandAllocator);
        static_cast<void>(pInitialState);
        static_cast<void>(riid);
        static_cast<void>(ppCommandList);
        return failure;
    }
    // The caller's struct is left as it was passed in. Code that ignores the result sees its own
    // initial values and would take those for the device's abilities.
    HRESULT STDMETHODCALLTYPE CheckFeatureSupport(D3D12_FEATURE Feature, void* pFeatureSupportData,
                                                  UINT FeatureSupportDataSize) override {
        static_cast<void>(Feature);
        static_cast<void>(pFeatureSupportData);
        static_cast<void>(FeatureSupportDataSize);
        return failure;
    }
    // Without a heap there are no start handles, so any descriptor address in such a test has to
    // be made up by the test itself.
    HRESULT STDMETHODCALLTYPE CreateDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC* pDescriptorHeapDesc,
                                                   const IID& riid, void** ppvHeap) override {
        static_cast<void>(pDescriptorHeapDesc);
        static_cast<void>(riid);
        static_cast<void>(ppvHeap);
        return failure;
    }
    // The same step is given for each heap type, so offsets are easy to predict: descriptor 3 lies
    // 3 * 32 = 96 bytes after the start of its heap.
    UINT STDMETHODCALLTYPE GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE DescriptorHeapType) override {
        static_cast<void>(DescriptorHeapType);
        return 32;
    }
    // The blob is neither parsed nor checked, so any bytes will do, even a null pointer.
    HRESULT STDMETHODCALLTYPE CreateRootSignature(UINT nodeMask, const void* pBlobWithRootSignature,
                                                  SIZE_T blobLengthInBytes, const IID& riid,
                                                  void** ppvRootSignature) override {
        static_cast<void>(nodeMask);
        static_cast<void>(pBlobWithRootSignature);
        static_cast<void>(blobLengthInBytes);
        static_cast<void>(riid);
        static_cast<void>(ppvRootSignature);
        return failure;
    }
    // View calls return void in Direct3D 12, so they have no error to pass on. This one and those
    // after it do nothing, and the destination handle is never written through, so it may be an
    // invented address.
    void STDMETHODCALLTYPE CreateConstantBufferView(const D3D12_CONSTANT_BUFFER_VIEW_DESC* pDesc,
                                                    D3D12_CPU_DESCRIPTOR_HANDLE DestDescriptor) override {
        static_cast<void>(pDesc);
        static_cast<void>(DestDescriptor);
    }
    // A null resource or description is as good as a real one here, since neither is read.
    void STDMETHODCALLTYPE CreateShaderResourceView(ID3D12Resource* pResource,
                                                    const D3D12_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                                    D3D12_CPU_DESCRIPTOR_HANDLE DestDescriptor) override {
        static_cast<void>(pResource);
        static_cast<void>(pDesc);
        static_cast<void>(DestDescriptor);
    }
    // The counter resource is ignored as well, so this does not show whether a counter was passed.
    void STDMETHODCALLTYPE CreateUnorderedAccessView(ID3D12Resource* pResource, ID3D12Resource* pCounterResource,
                                                     const D3D12_UNORDERED_ACCESS_VIEW_DESC* pDesc,
                                                     D3D12_CPU_DESCRIPTOR_HANDLE DestDescriptor) override {
        static_cast<void>(pResource);
        static_cast<void>(pCounterResource);
        static_cast<void>(pDesc);
        static_cast<void>(DestDescriptor);
    }
    void STDMETHODCALLTYPE CreateRenderTargetView(ID3D12Resource* pResource, const D3D12_RENDER_TARGET_VIEW_DESC* pDesc,
                                                  D3D12_CPU_DESCRIPTOR_HANDLE DestDescriptor) override {
        static_cast<void>(pResource);
        static_cast<void>(pDesc);
        static_cast<void>(DestDescriptor);
    }
    void STDMETHODCALLTYPE CreateDepthStencilView(ID3D12Resource* pResource, const D3D12_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                                  D3D12_CPU_DESCRIPTOR_HANDLE DestDescriptor) override {
        static_cast<void>(pResource);
        static_cast<void>(pDesc);
        static_cast<void>(DestDescriptor);
    }
    // Sampler descriptions leave no record, unlike queue and query heap descriptions.
    void STDMETHODCALLTYPE CreateSampler(const D3D12_SAMPLER_DESC* pDesc,
                                         D3D12_CPU_DESCRIPTOR_HANDLE DestDescriptor) override {
        static_cast<void>(pDesc);
        static_cast<void>(DestDescriptor);
    }
    // Neither the range lists nor the descriptors are read, so the source and destination totals
    // are not compared.
    void STDMETHODCALLTYPE CopyDescriptors(UINT NumDestDescriptorRanges,
                                           const D3D12_CPU_DESCRIPTOR_HANDLE* pDestDescriptorRangeStarts,
                                           const UINT* pDestDescriptorRangeSizes, UINT NumSrcDescriptorRanges,
                                           const D3D12_CPU_DESCRIPTOR_HANDLE* pSrcDescriptorRangeStarts,
                                           const UINT* pSrcDescriptorRangeSizes,
                                           D3D12_DESCRIPTOR_HEAP_TYPE DescriptorHeapsType) override {
        static_cast<void>(NumDestDescriptorRanges);
        static_cast<void>(pDestDescriptorRangeStarts);
        static_cast<void>(pDestDescriptorRangeSizes);
        static_cast<void>(NumSrcDescriptorRanges);
        static_cast<void>(pSrcDescriptorRangeStarts);
        static_cast<void>(pSrcDescriptorRangeSizes);
        static_cast<void>(DescriptorHeapsType);
    }
    // Nothing moves between the handles, so both may be invented addresses.
    void STDMETHODCALLTYPE CopyDescriptorsSimple(UINT NumDescriptors,
                                                 D3D12_CPU_DESCRIPTOR_HANDLE DestDescriptorRangeStart,
                                                 D3D12_CPU_DESCRIPTOR_HANDLE SrcDescriptorRangeStart,
                                                 D3D12_DESCRIPTOR_HEAP_TYPE DescriptorHeapsType) override {
        static_cast<void>(NumDescriptors);
        static_cast<void>(DestDescriptorRangeStart);
        static_cast<void>(SrcDescriptorRangeStart);
        static_cast<void>(DescriptorHeapsType);
    }
    // This form of the interface returns a struct through a pointer the caller supplies and hands
    // the same pointer back, so both ways of reading the answer agree. Size and alignment are
    // zero, which differs from the UINT64_MAX size by which the real device marks an invalid
    // description.
    D3D12_RESOURCE_ALLOCATION_INFO* STDMETHODCALLTYPE
    GetResourceAllocationInfo(D3D12_RESOURCE_ALLOCATION_INFO* RetVal, UINT visibleMask, UINT numResourceDescs,
                              const D3D12_RESOURCE_DESC* pResourceDescs) override {
        static_cast<void>(RetVal);
        static_cast<void>(visibleMask);
        static_cast<void>(numResourceDescs);
        static_cast<void>(pResourceDescs);
        *RetVal = {};
        return RetVal;
    }
    // The answer is the same for each heap type asked about. Apart from the type, the fields are
    // zero, which for the page property and the memory pool means unknown.
    D3D12_HEAP_PROPERTIES* STDMETHODCALLTYPE GetCustomHeapProperties(D3D12_HEAP_PROPERTIES* RetVal, UINT nodeMask,
                                                                     D3D12_HEAP_TYPE heapType) override {
        static_cast<void>(nodeMask);
        static_cast<void>(heapType);
        *RetVal = {};
        // Set after the struct is cleared; the other way round the type would be lost.
        RetVal->Type = D3D12_HEAP_TYPE_CUSTOM;
        return RetVal;
    }
    // Committed resources take a heap of their own, so this is the failure that code not using
    // placed resources would meet. The resource pointer is not written.
    HRESULT STDMETHODCALLTYPE CreateCommittedResource(const D3D12_HEAP_PROPERTIES* pHeapProperties,
                                                      D3D12_HEAP_FLAGS HeapFlags, const D3D12_RESOURCE_DESC* pDesc,
                                                      D3D12_RESOURCE_STATES InitialResourceState,
                                                      const D3D12_CLEAR_VALUE* pOptimizedClearValue,
                                                      const IID& riidResource, void** ppvResource) override {
        static_cast<void>(pHeapProperties);
        static_cast<void>(HeapFlags);
        static_cast<void>(pDesc);
        static_cast<void>(InitialResourceState);
        static_cast<void>(pOptimizedClearValue);
        static_cast<void>(riidResource);
        static_cast<void>(ppvResource);
        return failure;
    }
    // Explicit heaps fail as well, so code that places resources in heaps meets its error here,
    // before it has a heap to place anything in.
    HRESULT STDMETHODCALLTYPE CreateHeap(const D3D12_HEAP_DESC* pDesc, const IID& riid, void** ppvHeap) override {
        static_cast<void>(pDesc);
        static_cast<void>(riid);
        static_cast<void>(ppvHeap);
        return failure;
    }
    // The heap pointer and offset go unread, so a test can reach this call without a working heap.
    HRESULT STDMETHODCALLTYPE CreatePlacedResource(ID3D12Heap* pHeap, UINT64 HeapOffset,
                                                   const D3D12_RESOURCE_DESC* pDesc, D3D12_RESOURCE_STATES InitialState,
                                                   const D3D12_CLEAR_VALUE* pOptimizedClearValue, const IID& riid,
                                                   void** ppvResource) override {
        static_cast<void>(pHeap);
        static_cast<void>(HeapOffset);
        static_cast<void>(pDesc);
        static_cast<void>(InitialState);
        static_cast<void>(pOptimizedClearValue);
        static_cast<void>(riid);
        static_cast<void>(ppvResource);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE CreateReservedResource(const D3D12_RESOURCE_DESC* pDesc,
                                                     D3D12_RESOURCE_STATES InitialState,
                                                     const D3D12_CLEAR_VALUE* pOptimizedClearValue, const IID& riid,
                                                     void** ppvResource) override {
        static_cast<void>(pDesc);
        static_cast<void>(InitialState);
        static_cast<void>(pOptimizedClearValue);
        static_cast<void>(riid);
        static_cast<void>(ppvResource);
        return failure;
    }
    // The handle is left unwritten, so the caller has nothing to close after this failure.
    HRESULT STDMETHODCALLTYPE CreateSharedHandle(ID3D12DeviceChild* pObject, const SECURITY_ATTRIBUTES* pAttributes,
                                                 DWORD Access, LPCWSTR Name, HANDLE* pHandle) override {
        static_cast<void>(pObject);
        static_cast<void>(pAttributes);
        static_cast<void>(Access);
        static_cast<void>(Name);
        static_cast<void>(pHandle);
        return failure;
    }
    // The handle passed in is not closed and remains the caller's.
    HRESULT STDMETHODCALLTYPE OpenSharedHandle(HANDLE NTHandle, const IID& riid, void** ppvObj) override {
        static_cast<void>(NTHandle);
        static_cast<void>(riid);
        static_cast<void>(ppvObj);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE OpenSharedHandleByName(LPCWSTR Name, DWORD Access, HANDLE* pNTHandle) override {
        static_cast<void>(Name);
        static_cast<void>(Access);
        static_cast<void>(pNTHandle);
        return failure;
    }
    // The object list is not walked, so the count and the pointers need not agree.
    HRESULT STDMETHODCALLTYPE MakeResident(UINT NumObjects, ID3D12Pageable* const* ppObjects) override {
        static_cast<void>(NumObjects);
        static_cast<void>(ppObjects);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE Evict(UINT NumObjects, ID3D12Pageable* const* ppObjects) override {
        static_cast<void>(NumObjects);
        static_cast<void>(ppObjects);
        return failure;
    }
    // The starting value is noted before the failure, which lets a test check the number a fence
    // would have begun from. The flags are dropped.
    HRESULT STDMETHODCALLTYPE CreateFence(UINT64 InitialValue, D3D12_FENCE_FLAGS Flags, const IID& riid,
                                          void** ppFence) override {
        fenceInitialValues.push_back(InitialValue);
        static_cast<void>(Flags);
        static_cast<void>(riid);
        static_cast<void>(ppFence);
        return failure;
    }
    // A working device answers S_OK here. This one gives the same code as its failed calls, so
    // code that asks for the reason after an error sees a removed device.
    HRESULT STDMETHODCALLTYPE GetDeviceRemovedReason() override { return failure; }
    // None of the outputs is written, so the caller has to set its layouts, row counts and total
    // before the call if it reads them afterwards.
    void STDMETHODCALLTYPE GetCopyableFootprints(const D3D12_RESOURCE_DESC* pResourceDesc, UINT FirstSubresource,
                                                 UINT NumSubresources, UINT64 BaseOffset,
                                                 D3D12_PLACED_SUBRESOURCE_FOOTPRINT* pLayouts, UINT* pNumRows,
                                                 UINT64* pRowSizeInBytes, UINT64* pTotalBytes) override {
        static_cast<void>(pResourceDesc);
        static_cast<void>(FirstSubresource);
        static_cast<void>(NumSubresources);
        static_cast<void>(BaseOffset);
        static_cast<void>(pLayouts);
        static_cast<void>(pNumRows);
        static_cast<void>(pRowSizeInBytes);
        static_cast<void>(pTotalBytes);
    }
    // The type, count and node mask can be checked afterwards although no heap exists. The
    // description must not be null, as it is copied without a check.
    HRESULT STDMETHODCALLTYPE CreateQueryHeap(const D3D12_QUERY_HEAP_DESC* pDesc, const IID& riid,
                                              void** ppvHeap) override {
        lastQueryHeapDesc = *pDesc;
        static_cast<void>(riid);
        static_cast<void>(ppvHeap);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE SetStablePowerState(BOOL Enable) override {
        static_cast<void>(Enable);
        return failure;
    }
    // The argument list and stride are not recorded, so a test can observe the failure but not the
    // layout asked for.
    HRESULT STDMETHODCALLTYPE CreateCommandSignature(const D3D12_COMMAND_SIGNATURE_DESC* pDesc,
                                                     ID3D12RootSignature* pRootSignature, const IID& riid,
                                                     void** ppvCommandSignature) override {
        static_cast<void>(pDesc);
        static_cast<void>(pRootSignature);
        static_cast<void>(riid);
        static_cast<void>(ppvCommandSignature);
        return failure;
    }
    // As with the copyable footprints, outputs keep what the caller put there, including the count
    // of subresource tilings that serves as both input and output.
    void STDMETHODCALLTYPE GetResourceTiling(ID3D12Resource* pTiledResource, UINT* pNumTilesForEntireResource,
                                             D3D12_PACKED_MIP_INFO* pPackedMipDesc,
                                             D3D12_TILE_SHAPE* pStandardTileShapeForNonPackedMips,
                                             UINT* pNumSubresourceTilings, UINT FirstSubresourceTilingToGet,
                                             D3D12_SUBRESOURCE_TILING* pSubresourceTilingsForNonPackedMips) override {
        static_cast<void>(pTiledResource);
        static_cast<void>(pNumTilesForEntireResource);
        static_cast<void>(pPackedMipDesc);
        static_cast<void>(pStandardTileShapeForNonPackedMips);
        static_cast<void>(pNumSubresourceTilings);
        static_cast<void>(FirstSubresourceTilingToGet);
        static_cast<void>(pSubresourceTilingsForNonPackedMips);
    }
    // Both halves of the identifier are zero. The answer comes back through the caller's pointer,
    // which must be valid.
    LUID* STDMETHODCALLTYPE GetAdapterLuid(LUID* RetVal) override {
        static_cast<void>(RetVal);
        *RetVal = {};
        return RetVal;
    }
    // A pipeline cache cannot be opened, so code that treats the library as optional has to go on
    // without one.
    HRESULT STDMETHODCALLTYPE CreatePipelineLibrary(const void* pLibraryBlob, SIZE_T BlobLength, const IID& riid,
                                                    void** ppPipelineLibrary) override {
        static_cast<void>(pLibraryBlob);
        static_cast<void>(BlobLength);
        static_cast<void>(riid);
        static_cast<void>(ppPipelineLibrary);
        return failure;
    }
    // The event is not signalled. A caller that ignored the result and then waited on that event
    // without a timeout would hang unless something else set it.
    HRESULT STDMETHODCALLTYPE SetEventOnMultipleFenceCompletion(ID3D12Fence* const* ppFences,
                                                                const UINT64* pFenceValues, UINT NumFences,
                                                                D3D12_MULTIPLE_FENCE_WAIT_FLAGS Flags,
                                                                HANDLE hEvent) override {
        static_cast<void>(ppFences);
        static_cast<void>(pFenceValues);
        static_cast<void>(NumFences);
        static_cast<void>(Flags);
        static_cast<void>(hEvent);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE SetResidencyPriority(UINT NumObjects, ID3D12Pageable* const* ppObjects,
                                                   const D3D12_RESIDENCY_PRIORITY* pPriorities) override {
        static_cast<void>(NumObjects);
        static_cast<void>(ppObjects);
        static_cast<void>(pPriorities);
        return failure;
    }
    // Pipelines described as a stream fail here and are not added to the call counters.
    HRESULT STDMETHODCALLTYPE CreatePipelineState(const D3D12_PIPELINE_STATE_STREAM_DESC* pDesc, const IID& riid,
                                                  void** ppPipelineState) override {
        static_cast<void>(pDesc);
        static_cast<void>(riid);
        static_cast<void>(ppPipelineState);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE OpenExistingHeapFromAddress(const void* pAddress, const IID& riid,
                                                          void** ppvHeap) override {
        static_cast<void>(pAddress);
        static_cast<void>(riid);
        static_cast<void>(ppvHeap);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE OpenExistingHeapFromFileMapping(HANDLE hFileMapping, const IID& riid,
                                                              void** ppvHeap) override {
        static_cast<void>(hFileMapping);
        static_cast<void>(riid);
        static_cast<void>(ppvHeap);
        return failure;
    }
    // The fence is never signalled, so waiting for the value passed in would not end through this
    // call.
    HRESULT STDMETHODCALLTYPE EnqueueMakeResident(D3D12_RESIDENCY_FLAGS Flags, UINT NumObjects,
                                                  ID3D12Pageable* const* ppObjects, ID3D12Fence* pFenceToSignal,
                                                  UINT64 FenceValueToSignal) override {
        static_cast<void>(Flags);
        static_cast<void>(NumObjects);
        static_cast<void>(ppObjects);
        static_cast<void>(pFenceToSignal);
        static_cast<void>(FenceValueToSignal);
        return failure;
    }
    // This later form makes a closed list without an allocator; it fails in the same way, so
    // neither route yields a list.
    HRESULT STDMETHODCALLTYPE CreateCommandList1(UINT nodeMask, D3D12_COMMAND_LIST_TYPE type,
                                                 D3D12_COMMAND_LIST_FLAGS flags, const IID& riid,
                                                 void** ppCommandList) override {
        static_cast<void>(nodeMask);
        static_cast<void>(type);
        static_cast<void>(flags);
        static_cast<void>(riid);
        static_cast<void>(ppCommandList);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE CreateProtectedResourceSession(const D3D12_PROTECTED_RESOURCE_SESSION_DESC* pDesc,
                                                             const IID& riid, void** ppSession) override {
        static_cast<void>(pDesc);
        static_cast<void>(riid);
        static_cast<void>(ppSession);
        return failure;
    }
    // The numbered variants below answer as their older forms do, so moving to a newer call does
    // not change what a failing device looks like. The protected session may be null.
    HRESULT STDMETHODCALLTYPE CreateCommittedResource1(const D3D12_HEAP_PROPERTIES* pHeapProperties,
                                                       D3D12_HEAP_FLAGS HeapFlags, const D3D12_RESOURCE_DESC* pDesc,
                                                       D3D12_RESOURCE_STATES InitialResourceState,
                                                       const D3D12_CLEAR_VALUE* pOptimizedClearValue,
                                                       ID3D12ProtectedResourceSession* pProtectedSession,
                                                       const IID& riidResource, void** ppvResource) override {
        static_cast<void>(pHeapProperties);
        static_cast<void>(HeapFlags);
        static_cast<void>(pDesc);
        static_cast<void>(InitialResourceState);
        static_cast<void>(pOptimizedClearValue);
        static_cast<void>(pProtectedSession);
        static_cast<void>(riidResource);
        static_cast<void>(ppvResource);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE CreateHeap1(const D3D12_HEAP_DESC* pDesc,
                                          ID3D12ProtectedResourceSession* pProtectedSession, const IID& riid,
                                          void** ppvHeap) override {
        static_cast<void>(pDesc);
        static_cast<void>(pProtectedSession);
        static_cast<void>(riid);
        static_cast<void>(ppvHeap);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE CreateReservedResource1(const D3D12_RESOURCE_DESC* pDesc,
                                                      D3D12_RESOURCE_STATES InitialState,
                                                      const D3D12_CLEAR_VALUE* pOptimizedClearValue,
                                                      ID3D12ProtectedResourceSession* pProtectedSession,
                                                      const IID& riid, void** ppvResource) override {
        static_cast<void>(pDesc);
        static_cast<void>(InitialState);
        static_cast<void>(pOptimizedClearValue);
        static_cast<void>(pProtectedSession);
        static_cast<void>(riid);
        static_cast<void>(ppvResource);
        return failure;
    }
    // Only the total is cleared. The per-resource array is left as the caller filled it, so
    // offsets read from it are the caller's own.
    D3D12_RESOURCE_ALLOCATION_INFO* STDMETHODCALLTYPE GetResourceAllocationInfo1(
        D3D12_RESOURCE_ALLOCATION_INFO* RetVal, UINT visibleMask, UINT numResourceDescs,
        const D3D12_RESOURCE_DESC* pResourceDescs, D3D12_RESOURCE_ALLOCATION_INFO1* pResourceAllocationInfo1) override {
        static_cast<void>(RetVal);
        static_cast<void>(visibleMask);
        static_cast<void>(numResourceDescs);
        static_cast<void>(pResourceDescs);
        static_cast<void>(pResourceAllocationInfo1);
        *RetVal = {};
        return RetVal;
    }
    HRESULT STDMETHODCALLTYPE CreateLifetimeTracker(ID3D12LifetimeOwner* pOwner, const IID& riid,
                                                    void** ppvTracker) override {
        static_cast<void>(pOwner);
        static_cast<void>(riid);
        static_cast<void>(ppvTracker);
        return failure;
    }
    // Leaves no trace: GetDeviceRemovedReason answers the same before and after.
    void STDMETHODCALLTYPE RemoveDevice() override {}
    // The count is not set to zero, so a caller has to start from its own zero to see an empty
    // list.
    HRESULT STDMETHODCALLTYPE EnumerateMetaCommands(UINT* pNumMetaCommands, D3D12_META_COMMAND_DESC* pDescs) override {
        static_cast<void>(pNumMetaCommands);
        static_cast<void>(pDescs);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE EnumerateMetaCommandParameters(
        const GUID& CommandId, D3D12_META_COMMAND_PARAMETER_STAGE Stage, UINT* pTotalStructureSizeInBytes,
        UINT* pParameterCount, D3D12_META_COMMAND_PARAMETER_DESC* pParameterDescs) override {
        static_cast<void>(CommandId);
        static_cast<void>(Stage);
        static_cast<void>(pTotalStructureSizeInBytes);
        static_cast<void>(pParameterCount);
        static_cast<void>(pParameterDescs);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE CreateMetaCommand(const GUID& CommandId, UINT NodeMask,
                                                const void* pCreationParametersData,
                                                SIZE_T CreationParametersDataSizeInBytes, const IID& riid,
                                                void** ppMetaCommand) override {
        static_cast<void>(CommandId);
        static_cast<void>(NodeMask);
        static_cast<void>(pCreationParametersData);
        static_cast<void>(CreationParametersDataSizeInBytes);
        static_cast<void>(riid);
        static_cast<void>(ppMetaCommand);
        return failure;
    }
    // What was asked is recorded before the failure goes back, so the subobjects of a raytracing
    // pipeline can be checked although none is ever built. The description must not be null.
    HRESULT STDMETHODCALLTYPE CreateStateObject(const D3D12_STATE_OBJECT_DESC* pDesc, const IID& riid,
                                                void** ppStateObject) override {
        recordStateObject(*pDesc, false);
        static_cast<void>(riid);
        static_cast<void>(ppStateObject);
        return failure;
    }
    // One of the few calls that can be given a useful answer. The inputs are saved and the sizes
    // set by the test are copied out, so code that turns these sizes into buffer sizes can be
    // checked with known numbers. With the default answer the sizes are zero.
    void STDMETHODCALLTYPE GetRaytracingAccelerationStructurePrebuildInfo(
        const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS* pDesc,
        D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO* pInfo) override {
        lastBuildInputs = *pDesc;
        *pInfo = prebuildAnswer;
    }
    // A value-initialised status is the enumerator zero, which in Direct3D 12 means compatible, so
    // serialized data is accepted whatever identifier is passed.
    D3D12_DRIVER_MATCHING_IDENTIFIER_STATUS STDMETHODCALLTYPE
    CheckDriverMatchingIdentifier(D3D12_SERIALIZED_DATA_TYPE SerializedDataType,
                                  const D3D12_SERIALIZED_DATA_DRIVER_MATCHING_IDENTIFIER* pIdentifierToCheck) override {
        static_cast<void>(SerializedDataType);
        static_cast<void>(pIdentifierToCheck);
        return {};
    }
    // Neither the completion event nor the flag asking for further measurements is touched, so
    // both stay as the caller left them.
    HRESULT STDMETHODCALLTYPE SetBackgroundProcessingMode(D3D12_BACKGROUND_PROCESSING_MODE Mode,
                                                          D3D12_MEASUREMENTS_ACTION MeasurementsAction,
                                                          HANDLE hEventToSignalUponCompletion,
                                                          BOOL* pbFurtherMeasurementsDesired) override {
        static_cast<void>(Mode);
        static_cast<void>(MeasurementsAction);
        static_cast<void>(hEventToSignalUponCompletion);
        static_cast<void>(pbFurtherMeasurementsDesired);
        return failure;
    }
    // Records the subobjects of the addition alone; those of the object being extended do not
    // appear in the lists. That object is never read, so null will do, which lets a test reach
    // this call although no state object can be created.
    HRESULT STDMETHODCALLTYPE AddToStateObject(const D3D12_STATE_OBJECT_DESC* pAddition,
                                               ID3D12StateObject* pStateObjectToGrowFrom, const IID& riid,
                                               void** ppNewStateObject) override {
        recordStateObject(*pAddition, true);
        static_cast<void>(pStateObjectToGrowFrom);
        static_cast<void>(riid);
        static_cast<void>(ppNewStateObject);
        return failure;
    }
    HRESULT STDMETHODCALLTYPE CreateProtectedResourceSession1(const D3D12_PROTECTED_RESOURCE_SESSION_DESC1* pDesc,
                                                              const IID& riid, void** ppSession) override {
        static_cast<void>(pDesc);
        static_cast<void>(riid);
        static_cast<void>(ppSession);
        return failure;
    }
    // Takes the newer resource description but gives the same zeroed total, and again leaves the
    // per-resource array alone.
    D3D12_RESOURCE_ALLOCATION_INFO* STDMETHODCALLTYPE
    GetResourceAllocationInfo2(D3D12_RESOURCE_ALLOCATION_INFO* RetVal, UINT visibleMask, UINT numResourceDescs,
                               const D3D12_RESOURCE_DESC1* pResourceDescs,
                               D3D12_RESOURCE_ALLOCATION_INFO1* pResourceAllocationInfo1) override {
        static_cast<void>(RetVal);
        static_cast<void>(visibleMask);
        static_cast<void>(numResourceDescs);
        static_cast<void>(pResourceDescs);
        static_cast<void>(pResourceAllocationInfo1);
        *RetVal = {};
        return RetVal;
    }
    HRESULT STDMETHODCALLTYPE CreateCommittedResource2(const D3D12_HEAP_PROPERTIES* pHeapProperties,
                                                       D3D12_HEAP_FLAGS HeapFlags, const D3D12_RESOURCE_DESC1* pDesc,
                                                       D3D12_RESOURCE_STATES InitialResourceState,
                                                       const D3D12_CLEAR_VALUE* pOptimizedClearValue,
                                                       ID3D12ProtectedResourceSession* pProtectedSession,
                                                       const IID& riidResource, void** ppvResource) override {
        static_cast<void>(pHeapProperties);
        static_cast<void>(HeapFlags);
        static_cast<void>(pDesc);
        static_cast<void>(InitialResourceState);
        static_cast<void>(pOptimizedClearValue);
        static_cast<void>(pProtectedSession);
        static_cast<void>(riidResource);
        static_cast<void>(ppvResource);
        return failure;
    }
    // The description is not kept, so a test sees that placement failed but not what was being
    // placed.
    HRESULT STDMETHODCALLTYPE CreatePlacedResource1(ID3D12Heap* pHeap, UINT64 HeapOffset,
                                                    const D3D12_RESOURCE_DESC1* pDesc,
                                                    D3D12_RESOURCE_STATES InitialState,
                                                    const D3D12_CLEAR_VALUE* pOptimizedClearValue, const IID& riid,
                                                    void** ppvResource) override {
        static_cast<void>(pHeap);
        static_cast<void>(HeapOffset);
        static_cast<void>(pDesc);
        static_cast<void>(InitialState);
        static_cast<void>(pOptimizedClearValue);
        static_cast<void>(riid);
        static_cast<void>(ppvResource);
        return failure;
    }
    // Writes no descriptor and returns no error, like the other view calls.
    void STDMETHODCALLTYPE
    CreateSamplerFeedbackUnorderedAccessView(ID3D12Resource* pTargetedResource, ID3D12Resource* pFeedbackResource,
                                             D3D12_CPU_DESCRIPTOR_HANDLE DestDescriptor) override {
        static_cast<void>(pTargetedResource);
        static_cast<void>(pFeedbackResource);
        static_cast<void>(DestDescriptor);
    }
    // Outputs stay unwritten here too, so both footprint calls leave the caller with its own
    // starting values.
    void STDMETHODCALLTYPE GetCopyableFootprints1(const D3D12_RESOURCE_DESC1* pResourceDesc, UINT FirstSubresource,
                                                  UINT NumSubresources, UINT64 BaseOffset,
                                                  D3D12_PLACED_SUBRESOURCE_FOOTPRINT* pLayouts, UINT* pNumRows,
                                                  UINT64* pRowSizeInBytes, UINT64* pTotalBytes) override {
        static_cast<void>(pResourceDesc);
        static_cast<void>(FirstSubresource);
        static_cast<void>(NumSubresources);
        static_cast<void>(BaseOffset);
        static_cast<void>(pLayouts);
        static_cast<void>(pNumRows);
        static_cast<void>(pRowSizeInBytes);
        static_cast<void>(pTotalBytes);
    }

private:
    // Turns a description into plain lists that stay valid after the caller's structs are gone.
    // Both the create and the add call come through here, so the fields describe whichever came
    // last. For example, a shader config followed by an association of two exports with it gives
    // two types and two names in lastShaderConfigExports.
    void recordStateObject(const D3D12_STATE_OBJECT_DESC& desc, bool addition) {
        lastStateObjectWasAddition = addition;
        // The lists are emptied first; otherwise subobjects of an earlier call would be counted
        // with those of this one.
        lastSubobjectTypes.clear();
        lastShaderConfigExports.clear();
        lastLocalSignatureExports.clear();
        for (UINT i = 0; i < desc.NumSubobjects; i++) {
            const D3D12_STATE_SUBOBJECT& subobject = desc.pSubobjects[i];
            // The type is stored before the filter below, so entry i of the list matches subobject
            // i of the description, associations included.
            lastSubobjectTypes.push_back(subobject.Type);
            if (subobject.Type != D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION) {
                continue;
            }
            // The type tag says what the untyped pDesc points to, so this cast is valid only after
            // the check above.
            const auto* association = static_cast<const D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION*>(subobject.pDesc);
            // The list is chosen by the subobject the association points at, not by the
            // association itself. That pointer is followed without a check, so it must refer to a
            // live subobject.
            auto& names =
                association->pSubobjectToAssociate->Type == D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG
                    ? lastShaderConfigExports
                    : lastLocalSignatureExports;
            // Names are appended in the order given and repeats are kept, so several associations
            // of one kind run together in one list. An association with no exports adds its type
            // above but no name.
            for (UINT n = 0; n < association->NumExports; n++) {
                // Builds a wide string from the pointer, copying up to the terminating null, so an
                // export name must not be a null pointer.
                names.emplace_back(association->pExports[n]);
            }
        }
    }
};
#pragma GCC diagnostic pop

} // namespace kestra::test
